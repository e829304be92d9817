// The machine's font families on Windows, from the system font collection of DirectWrite; other systems
// compile nothing here (FontList.cpp reads fontconfig's list there).
#ifdef _WIN32

#include "FontListWindows.hxx"

#include "FontNames.hxx"
#include "WindowsText.hxx"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef NOMINMAX // the C++ library may have defined it
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <dwrite.h>
#include <windows.h>

namespace Vosk::Gateway::FontList
{

namespace
{

// Holds one reference to a COM object and releases it.
template <class T> class ComRef
{
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }
    void Reset()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }
    // Where a call stores the object it hands out (after letting go of the one held).
    T** Out()
    {
        Reset();
        return &m_object;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

using HostCore::Utf8;

// The shared DirectWrite factory, made once. It is kept for the life of the process: releasing it
// while the process ends could come after DirectWrite itself is gone.
IDWriteFactory* Factory()
{
    static IDWriteFactory* const factory = []
    {
        IUnknown* created = nullptr;
        if (FAILED(::DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), &created)))
            return static_cast<IDWriteFactory*>(nullptr);
        return static_cast<IDWriteFactory*>(created);
    }();
    return factory;
}

// The text of a list of localized strings: its US English entry, else its first.
std::string LocalizedText(IDWriteLocalizedStrings* strings)
{
    if (!strings || strings->GetCount() == 0)
        return {};
    UINT32 index = 0;
    BOOL exists = FALSE;
    if (FAILED(strings->FindLocaleName(L"en-us", &index, &exists)) || !exists)
        index = 0;
    UINT32 length = 0;
    if (FAILED(strings->GetStringLength(index, &length)))
        return {};
    std::wstring text(length + 1, L'\0');
    if (FAILED(strings->GetString(index, text.data(), length + 1)))
        return {};
    return Utf8(text.data(), length);
}

// One face of the collection: the file it is read from, its index there and its PostScript name.
struct FaceFile
{
    std::string file;
    UINT32 index = 0;
    std::string postscript;
};

// The face's file on the local disk; false for faces that have none (a font in memory, a remote one).
bool ReadFaceFile(IDWriteFont* font, FaceFile& face)
{
    ComRef<IDWriteFontFace> fontFace;
    if (FAILED(font->CreateFontFace(fontFace.Out())))
        return false;
    UINT32 count = 0;
    if (FAILED(fontFace->GetFiles(&count, nullptr)) || count == 0)
        return false;
    std::vector<IDWriteFontFile*> files(count, nullptr);
    if (FAILED(fontFace->GetFiles(&count, files.data())))
        return false;
    bool found = false;
    // The first file holds the face; the others (if any) only add to it.
    IDWriteFontFile* file = files[0];
    const void* key = nullptr;
    UINT32 keySize = 0;
    ComRef<IDWriteFontFileLoader> loader;
    ComRef<IDWriteLocalFontFileLoader> local;
    UINT32 length = 0;
    if (file && SUCCEEDED(file->GetReferenceKey(&key, &keySize)) &&
        SUCCEEDED(file->GetLoader(loader.Out())) &&
        SUCCEEDED(loader->QueryInterface(__uuidof(IDWriteLocalFontFileLoader), local.OutVoid())) &&
        SUCCEEDED(local->GetFilePathLengthFromKey(key, keySize, &length)))
    {
        std::wstring path(length + 1, L'\0');
        if (SUCCEEDED(local->GetFilePathFromKey(key, keySize, path.data(), length + 1)))
        {
            face.file = Utf8(path.data(), length);
            face.index = fontFace->GetIndex();
            found = !face.file.empty();
        }
    }
    for (IDWriteFontFile* each : files)
        if (each)
            each->Release();
    if (!found)
        return false;
    ComRef<IDWriteLocalizedStrings> names;
    BOOL exists = FALSE;
    if (SUCCEEDED(font->GetInformationalStrings(DWRITE_INFORMATIONAL_STRING_POSTSCRIPT_NAME, names.Out(),
                                                &exists)) &&
        exists)
        face.postscript = LocalizedText(names.get());
    return true;
}

enum Face
{
    Regular,
    Bold,
    Italic,
    BoldItalic
};

// The face chosen so far for one of a family's four faces.
struct FaceChoice
{
    FaceFile face;
    int distance = -1; // -1: none yet
};

} // namespace

void LoadSystemFontCollection()
{
    IDWriteFactory* factory = Factory();
    ComRef<IDWriteFontCollection> collection;
    if (factory)
        factory->GetSystemFontCollection(collection.Out(), FALSE);
}

void ReadMachineFamilies(FamilyMap& families)
{
    IDWriteFactory* factory = Factory();
    if (!factory)
        return;
    ComRef<IDWriteFontCollection> collection;
    if (FAILED(factory->GetSystemFontCollection(collection.Out(), FALSE)) || !collection)
        return;

    std::map<UString, std::array<FaceChoice, 4>, UString::CollatingComparator> choices;
    // The faces (file and index) of every font of the collection by PostScript name.
    std::map<std::string, std::set<std::pair<std::string, UINT32>>> facesByName;
    const UINT32 familyCount = collection->GetFontFamilyCount();
    for (UINT32 f = 0; f < familyCount; ++f)
    {
        ComRef<IDWriteFontFamily> family;
        if (FAILED(collection->GetFontFamily(f, family.Out())))
            continue;
        ComRef<IDWriteLocalizedStrings> familyNames;
        if (FAILED(family->GetFamilyNames(familyNames.Out())))
            continue;
        const std::string familyName = LocalizedText(familyNames.get());
        if (familyName.empty())
            continue;
        const UINT32 fontCount = family->GetFontCount();
        for (UINT32 i = 0; i < fontCount; ++i)
        {
            ComRef<IDWriteFont> font;
            if (FAILED(family->GetFont(i, font.Out())))
                continue;
            // Faces DirectWrite makes bold or oblique itself are the regular face's file: the page
            // would load the regular face for them.
            if (font->GetSimulations() != DWRITE_FONT_SIMULATIONS_NONE)
                continue;
            FaceFile file;
            if (!ReadFaceFile(font.get(), file))
                continue;
            if (!file.postscript.empty())
                facesByName[NameKey(file.postscript)].emplace(file.file, file.index);
            const int weight = static_cast<int>(font->GetWeight());
            const bool bold = weight >= DWRITE_FONT_WEIGHT_DEMI_BOLD;
            const bool italic = font->GetStyle() != DWRITE_FONT_STYLE_NORMAL;
            const int face = bold ? (italic ? BoldItalic : Bold) : (italic ? Italic : Regular);
            // The face is the file nearest to the face's ideal weight at normal width.
            const int ideal = bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
            const int distance =
                std::abs(weight - ideal) +
                100 * std::abs(static_cast<int>(font->GetStretch()) - DWRITE_FONT_STRETCH_NORMAL);
            FaceChoice& choice = choices[UString(familyName)][face];
            // Ties go to the smaller path, so that the choice does not depend on the collection's order.
            if (choice.distance < 0 || distance < choice.distance ||
                (distance == choice.distance && file.file < choice.face.file))
            {
                choice.face = std::move(file);
                choice.distance = distance;
            }
        }
    }
    // A face is given its PostScript name when that name leads to this face alone, the first face of
    // its file: a browser engine looking the name up among the installed fonts then uses the
    // installed file itself rather than a copy of its own.
    const auto localName = [&](const FaceChoice& choice)
    {
        if (choice.distance < 0 || choice.face.index != 0 || !IsPlainName(choice.face.postscript))
            return UString();
        const auto found = facesByName.find(NameKey(choice.face.postscript));
        return found != facesByName.end() && found->second.size() == 1 ? UString(choice.face.postscript)
                                                                       : UString();
    };
    for (const auto& [name, faces] : choices)
        families[name] = Family(UString(faces[Regular].face.file), UString(faces[Bold].face.file),
                                UString(faces[Italic].face.file), UString(faces[BoldItalic].face.file),
                                {localName(faces[Regular]), localName(faces[Bold]), localName(faces[Italic]),
                                 localName(faces[BoldItalic])});
}

} // namespace Vosk::Gateway::FontList

#endif
