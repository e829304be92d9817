#pragma once
// JSON data contracts: records read from and written to JSON by key.
//
// A contract names its fields in RegisterFields(), in the order its keys are written. The
// registration is made again for every read and write, against the object being read or written,
// so contracts copy and move like plain records.

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vosk::BrowserInterop::Infrastructure::Interop
{

class DataContract
{
public:
    virtual ~DataContract() = default;

    // Reads the fields from a JSON object text. Answers false, changing nothing, when the text is
    // not a JSON object (or nests deeper than MaxDepth). Fields whose keys are missing, or whose
    // values have another JSON type, stay as they are; a text field given an object or an array
    // receives that value's JSON text. With takenKeys, the keys of the top-level fields that took
    // a value are appended to it, in registration order: a reader tells a key that was missing or
    // unreadable from one that held the default. With presentKeys, the keys of the top-level fields
    // that the object holds, whatever their values, are appended the same way: a reader tells a
    // key that was missing from one whose value it could not take.
    bool FromJsonString(std::string_view json, std::vector<std::string>* takenKeys = nullptr,
                        std::vector<std::string>* presentKeys = nullptr);
    // The fields as one JSON object, keys in registration order. Text that is not UTF-8 is written
    // with U+FFFD in place of the bad bytes.
    std::string ToJsonString() const;

    // Deepest nesting of objects and arrays that FromJsonString reads.
    static constexpr int MaxDepth = 256;

    // True when text is one JSON value (white space around it allowed) nesting no deeper than
    // MaxDepth.
    static bool IsJsonText(std::string_view text);
    // The JSON text of one object or array, written anew (compact, members in their order, a
    // repeated key once with its last value), or nullopt when text is not one JSON object or array
    // nesting no deeper than MaxDepth. The result is a script expression that builds the value and
    // does nothing else.
    static std::optional<std::string> RewrittenObjectOrArray(std::string_view text);

protected:
    DataContract() = default;
    DataContract(const DataContract&) = default;
    DataContract& operator=(const DataContract&) = default;

    // Registers every field, in key order, with the calls below.
    virtual void RegisterFields() = 0;

    void RegisterField(const char* key, std::string& field);
    void RegisterField(const char* key, int& field);
    void RegisterField(const char* key, double& field);
    void RegisterField(const char* key, bool& field);
    void RegisterField(const char* key, std::vector<std::string>& field);
    void RegisterField(const char* key, DataContract& field);
    // A JSON array of objects, each read into a new Contract (default-constructed first).
    template <class Contract> void RegisterCollection(const char* key, std::vector<Contract>& items)
    {
        RegisterCollectionAccess(key,
                                 CollectionAccess{
                                     [&items] { return items.size(); },
                                     [&items](std::size_t i) -> DataContract& { return items[i]; },
                                     [&items](std::size_t n) { items.assign(n, Contract{}); },
                                 });
    }

private:
    struct CollectionAccess
    {
        std::function<std::size_t()> size;
        std::function<DataContract&(std::size_t)> at;
        std::function<void(std::size_t)> assignFresh;
    };
    struct Entry;

    void RegisterCollectionAccess(const char* key, CollectionAccess access);
    std::vector<Entry> Entries();
    // Reads the fields from a document made for this read: its texts are moved into the fields.
    void Read(nlohmann::ordered_json& object, std::vector<std::string>* takenKeys,
              std::vector<std::string>* presentKeys);
    nlohmann::ordered_json Write() const;

    // The list RegisterField appends to while Entries() runs; null otherwise.
    mutable std::vector<Entry>* m_collecting = nullptr;
};

} // namespace Vosk::BrowserInterop::Infrastructure::Interop
