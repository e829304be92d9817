#include "vosk/FontList.hxx"

#include <array>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>
#include <string>

namespace Vosk::Gateway::FontList
{

namespace
{

std::mutex& OverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

const FamilyMap*& Override()
{
    static const FamilyMap* families = nullptr;
    return families;
}

// The file chosen so far for one face of a family while the machine's fonts are read.
struct FaceChoice
{
    std::string file;
    int distance = -1; // -1: no file yet
};

enum Face
{
    Regular,
    Bold,
    Italic,
    BoldItalic
};

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

struct ConfigDeleter
{
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// The machine's font configuration, loaded once and released at exit.
FcConfig* MachineConfig()
{
    static const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    return config.get();
}

void ReadMachineFamilies(FamilyMap& families)
{
    FcConfig* config = MachineConfig();
    if (!config)
        return;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern)
        return;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, static_cast<char*>(nullptr)));
    if (!objects)
        return;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config, pattern.get(), objects.get()));
    if (!fonts)
        return;

    std::map<UString, std::array<FaceChoice, 4>, UString::CollatingComparator> choices;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcPattern* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !family || !file)
            continue;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        int width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
        const bool italic = slant != FC_SLANT_ROMAN;
        const int face = bold ? (italic ? BoldItalic : Bold) : (italic ? Italic : Regular);
        // Families list their condensed and light members under the same name: the face is the file
        // nearest to the face's ideal weight at normal width.
        const int distance = std::abs(weight - (bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR)) +
                             std::abs(width - FC_WIDTH_NORMAL);
        FaceChoice& choice = choices[UString(reinterpret_cast<const char*>(family))][face];
        const std::string path = reinterpret_cast<const char*>(file);
        // Ties go to the smaller path, so that the choice does not depend on fontconfig's order.
        if (choice.distance < 0 || distance < choice.distance ||
            (distance == choice.distance && path < choice.file))
        {
            choice.file = path;
            choice.distance = distance;
        }
    }
    for (const auto& [name, faces] : choices)
        families[name] =
            Family(faces[Regular].file, faces[Bold].file, faces[Italic].file, faces[BoldItalic].file);
}

} // namespace

void GetFamilyList(FamilyMap& families)
{
    families.clear();
    {
        std::lock_guard lock(OverrideMutex());
        if (Override())
        {
            families = *Override();
            return;
        }
    }
    ReadMachineFamilies(families);
}

void LoadMachineConfiguration()
{
    MachineConfig();
}

void SetFamilyListOverride(const FamilyMap* families)
{
    std::lock_guard lock(OverrideMutex());
    Override() = families;
}

} // namespace Vosk::Gateway::FontList
