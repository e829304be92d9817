/*
 * Keeps an in-memory table of parts and of the entities that belong to them, and answers the
 * C-style PART_, RM_, ES_ and KWFONT_ queries from it. Creation functions draw tags from one
 * counter and store records in the shared state; the queries look a record up again by its tag.
 * Tag 0 stands for "none" throughout. An integer query returns 0 on success and 1 when the tag is
 * unknown or the output pointer is null, leaving the output untouched.
 */
#include "vosk/Part.hxx"

#include "vosk/KWFont.hxx"

#include <map>

namespace Vosk::Part
{

namespace
{

struct PartRecord
{
    int units = PART_metric_units;
    tag_t fontTable = 0;
};

struct EntityRecord
{
    tag_t part = 0;
    int lineFont = 1;
    int lineWidth = 0;
    bool displayable = true;
};

struct PartState
{
    // Shared by parts, font tables and entities, so no two of them get the same tag; starting at 1
    // keeps 0 free.
    tag_t nextTag = 1;
    tag_t workPart = 0;
    std::map<tag_t, PartRecord> parts;
    std::map<tag_t, EntityRecord> entities;
};

PartState& State()
{
    // Built on the first call, so it is ready even when another file's static initialiser asks for
    // it.
    static PartState state;
    return state;
}

} // namespace

namespace Context
{

tag_t GetCoreWorkPartTag()
{
    return State().workPart;
}

void SetCoreWorkPartTag(tag_t part)
{
    // An unknown tag clears the work part, so the stored tag names an existing part or is 0.
    State().workPart = State().parts.count(part) ? part : 0;
}

} // namespace Context

tag_t CreatePart(int units)
{
    PartRecord record;
    record.units = units;
    // One part uses up two tags: on fresh state the part gets 1 and its font table 2.
    const tag_t part = State().nextTag++;
    record.fontTable = State().nextTag++;
    State().parts[part] = record;
    return part;
}

void DeletePart(tag_t part)
{
    const auto found = State().parts.find(part);
    if (found == State().parts.end())
        return;
    // Must come before the erase, which destroys the record holding the font table's tag.
    KWFont::SetFonts(found->second.fontTable, {});
    State().parts.erase(found);
    // Erasing from a map invalidates the erased iterator, so the loop goes on from the one that
    // erase returns.
    for (auto it = State().entities.begin(); it != State().entities.end();)
        it = it->second.part == part ? State().entities.erase(it) : std::next(it);
    if (State().workPart == part)
        State().workPart = 0;
}

tag_t CreateEntity(tag_t part, int lineFont, int lineWidth, bool displayable)
{
    const tag_t entity = State().nextTag++;
    State().entities[entity] = EntityRecord{part, lineFont, lineWidth, displayable};
    return entity;
}

namespace
{

tag_t FontTableOf(tag_t part)
{
    const auto found = State().parts.find(part);
    return found == State().parts.end() ? 0 : found->second.fontTable;
}

const EntityRecord* FindEntity(tag_t entity)
{
    const auto found = State().entities.find(entity);
    return found == State().entities.end() ? nullptr : &found->second;
}

const PartRecord* FindPart(tag_t part)
{
    const auto found = State().parts.find(part);
    return found == State().parts.end() ? nullptr : &found->second;
}

} // namespace

} // namespace Vosk::Part

int PART_ask_units(tag_t part, int* units)
{
    const Vosk::Part::PartRecord* record = Vosk::Part::FindPart(part);
    if (!record || !units)
        return 1;
    *units = record->units;
    return 0;
}

bool RM_is_entity_displayable(tag_t entity)
{
    const Vosk::Part::EntityRecord* record = Vosk::Part::FindEntity(entity);
    return record && record->displayable;
}

int ES_ask_line_font(tag_t entity, int* lineFont)
{
    const Vosk::Part::EntityRecord* record = Vosk::Part::FindEntity(entity);
    if (!record || !lineFont)
        return 1;
    *lineFont = record->lineFont;
    return 0;
}

int ES_ask_line_width(tag_t entity, int* lineWidth)
{
    const Vosk::Part::EntityRecord* record = Vosk::Part::FindEntity(entity);
    if (!record || !lineWidth)
        return 1;
    *lineWidth = record->lineWidth;
    return 0;
}

tag_t KWFONT_ask_fte_tag_of_part(tag_t part)
{
    return Vosk::Part::FontTableOf(part);
}
