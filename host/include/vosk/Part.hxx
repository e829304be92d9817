#pragma once
// Host parts (documents), their unit systems and the display attributes of their entities.

#include "vosk/UString.hxx"

// A host object's tag: 0 is no object.
typedef unsigned int tag_t;

// Unit systems of a part.
constexpr int PART_metric_units = 1;  // millimetres
constexpr int PART_english_units = 2; // inches

// Fills the part's unit system; answers 0, or 1 (units untouched) when there is no such part.
int PART_ask_units(tag_t part, int* units);

// Whether the entity is shown (and so has line attributes).
bool RM_is_entity_displayable(tag_t entity);
// Fill the entity's line font and width; answer 0, or 1 (untouched) when there is no such entity.
int ES_ask_line_font(tag_t entity, int* lineFont);
int ES_ask_line_width(tag_t entity, int* lineWidth);

namespace Vosk::Part
{

namespace Context
{
// The part the user works in, or 0.
tag_t GetCoreWorkPartTag();
void SetCoreWorkPartTag(tag_t part);
} // namespace Context

// A new part with an empty font table (see vosk/KWFont.hxx).
tag_t CreatePart(int units);
// Deletes the part with its font table and entities; it stops being the work part.
void DeletePart(tag_t part);

// A new entity of the part with its display attributes.
tag_t CreateEntity(tag_t part, int lineFont, int lineWidth, bool displayable);

} // namespace Vosk::Part
