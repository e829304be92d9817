#include "vosk/FontList.hxx"

#include "FontNames.hxx"

#include <array>
#include <cstdlib>
#ifdef _WIN32
#include "FontListWindows.hxx"
#else
#include <fontconfig/fontconfig.h>
#endif
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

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

#ifndef _WIN32
// The file chosen so far for one face of a family while the machine's fonts are read.
struct FaceChoice
{
    std::string file;
    int index = 0;          // of the face in its file
    std::string postscript; // the face's PostScript name, as fontconfig reads it
    int distance = -1;      // -1: no file yet
};

// Whether a browser engine can use the face: OpenType (TrueType or CFF outlines in an sfnt file),
// TrueType and WOFF, not Type 1, bitmap formats or bare CFF, which the engine refuses to decode.
bool EngineReadsFace(const char* format, const char* file)
{
    const std::string_view f = format ? format : "";
    if (f == "TrueType")
        return true;
    if (f != "CFF")
        return false;
    // CFF outlines are usable inside an OpenType (or WOFF) file only.
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(magic, sizeof magic))
        return false;
    const std::string_view m(magic, sizeof magic);
    return m == "OTTO" || m == "ttcf" || m == "wOFF" || m == "wOF2";
}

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
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                         FC_FONTFORMAT, static_cast<char*>(nullptr)));
    if (!objects)
        return;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config, pattern.get(), objects.get()));
    if (!fonts)
        return;

    std::map<UString, std::array<FaceChoice, 4>, UString::CollatingComparator> choices;
    // The faces (file and index) of every installed scalable font by PostScript name.
    std::map<std::string, std::set<std::pair<std::string, int>>> facesByName;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcPattern* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcChar8* postscript = nullptr;
        std::string name;
        if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &postscript) == FcResultMatch && postscript)
            name = reinterpret_cast<const char*>(postscript);
        if (!name.empty())
            facesByName[NameKey(name)].emplace(reinterpret_cast<const char*>(file), index);
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        // Faces the page's engine cannot read are not offered (it would report each one it is given).
        FcChar8* format = nullptr;
        FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
        if (!EngineReadsFace(reinterpret_cast<const char*>(format), reinterpret_cast<const char*>(file)))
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
            choice.index = index;
            choice.postscript = name;
            choice.distance = distance;
        }
    }
    // A face is given its PostScript name when that name leads to this face alone, the first face of
    // its file (the one a browser engine loads from the file). An engine looking the name up among the
    // installed fonts then uses the installed file itself, mapped and shared by every process, instead
    // of a copy of its own that a load from the file's address makes in each page's process. The
    // engine reads the same configuration (fontconfig's default one in this process, from the same
    // files) and lists the installed fonts before any a program added to it, so it finds this face.
    const auto localName = [&](const FaceChoice& choice)
    {
        if (choice.distance < 0 || choice.index != 0 || !IsPlainName(choice.postscript))
            return std::string();
        const auto found = facesByName.find(NameKey(choice.postscript));
        return found != facesByName.end() && found->second.size() == 1 ? choice.postscript : std::string();
    };
    for (const auto& [name, faces] : choices)
        families[name] =
            Family(faces[Regular].file, faces[Bold].file, faces[Italic].file, faces[BoldItalic].file,
                   {UString(localName(faces[Regular])), UString(localName(faces[Bold])),
                    UString(localName(faces[Italic])), UString(localName(faces[BoldItalic]))});
}
#endif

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
#ifdef _WIN32
    LoadSystemFontCollection();
#else
    MachineConfig();
#endif
}

void SetFamilyListOverride(const FamilyMap* families)
{
    std::lock_guard lock(OverrideMutex());
    Override() = families;
}

} // namespace Vosk::Gateway::FontList
