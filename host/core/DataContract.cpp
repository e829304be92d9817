#include "vosk/DataContract.hxx"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#if VOSK_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace Vosk::BrowserInterop::Infrastructure::Interop
{

using Json = nlohmann::ordered_json;

struct DataContract::Entry
{
    std::string key;
    std::variant<std::string*, int*, double*, bool*, std::vector<std::string>*, DataContract*,
                 CollectionAccess>
        field;
};

namespace
{

// An iterator over a text's characters for nlohmann-json's reader, a type of this file's own, so that
// the reader's lexer and parser made for it are this file's too: they are not shared with (and called
// through the dynamic linker into) another library's copy of the same template, and the compiler may
// inline the lexer's per-character step into its string scan (see CMakeLists.txt). Reading a page's
// report is that scan over every character, twice (the envelope, then its client data).
struct CharacterIterator
{
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at;
    reference operator*() const { return *at; }
    CharacterIterator& operator++()
    {
        ++at;
        return *this;
    }
    bool operator==(const CharacterIterator& other) const { return at == other.at; }
    bool operator!=(const CharacterIterator& other) const { return at != other.at; }
};

// One JSON value (white space around it allowed, no comments) handed to sax; false when the text is
// no such value or sax refused something. A NUL byte has no place in a JSON text (in a string it must
// be escaped), but nlohmann-json's lexer takes one for the end of the input and would accept a value
// followed by a NUL and anything at all: such a text is refused before it is read.
template <class Sax> bool ReadJson(std::string_view text, Sax& sax)
{
    if (text.find('\0') != std::string_view::npos)
        return false;
    return Json::sax_parse(CharacterIterator{text.data()}, CharacterIterator{text.data() + text.size()}, &sax,
                           Json::input_format_t::json, true);
}

// A parse that only checks that the text is JSON and nests no deeper than the limit. Deep nesting
// is refused before the document is built: writing a value back as text recurses once per level.
class DepthCheck : public nlohmann::json_sax<Json>
{
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++m_depth <= DataContract::MaxDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --m_depth >= 0; }
    bool start_array(std::size_t) override { return ++m_depth <= DataContract::MaxDepth; }
    bool end_array() override { return --m_depth >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    int m_depth = 0;
};

// The document of a JSON text in one pass, refusing nesting deeper than the limit as DepthCheck does
// before anything deeper is built. The page's reports are long texts read on every key: the strings
// the reader hands over are moved into the document rather than copied (nlohmann-json's own DOM
// builder copies them), and a repeated key keeps its first place with its last value, as there.
class DepthLimitedBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DepthLimitedBuilder(Json& document) : m_document(document) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(number_integer_t value) { return Add(value); }
    bool number_unsigned(number_unsigned_t value) { return Add(value); }
    bool number_float(number_float_t value, const string_t&) { return Add(value); }
    bool string(string_t& value) { return Add(std::move(value)); }
    bool binary(binary_t& value) { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(string_t& value)
    {
        m_member = &m_open.back()->operator[](std::move(value));
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    template <class Value> bool Add(Value&& value)
    {
        Place(std::forward<Value>(value));
        return true;
    }
    // Places a value: the document itself, the next element of the open array, or the member of
    // the open object whose key came last.
    template <class Value> Json* Place(Value&& value)
    {
        if (m_open.empty())
        {
            m_document = Json(std::forward<Value>(value));
            return &m_document;
        }
        Json& parent = *m_open.back();
        if (parent.is_array())
        {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *m_member = Json(std::forward<Value>(value));
        return m_member;
    }
    // The open containers' values stay in place: an array or object grows only while it is the
    // innermost one open.
    bool Open(Json container)
    {
        if (m_open.size() >= static_cast<std::size_t>(DataContract::MaxDepth))
            return false;
        m_open.push_back(Place(std::move(container)));
        return true;
    }
    bool Close()
    {
        m_open.pop_back();
        return true;
    }

    Json& m_document;
    std::vector<Json*> m_open;
    Json* m_member = nullptr;
};

#if VOSK_HAVE_SIMDJSON
// The document of a parsed simdjson value, or false when it nests deeper than the limit. Numbers
// take the kinds nlohmann-json's reader gives them: an integer without a sign is unsigned.
bool Convert(simdjson::dom::element value, Json& out, int depth)
{
    switch (value.type())
    {
    case simdjson::dom::element_type::OBJECT:
    {
        if (depth >= DataContract::MaxDepth)
            return false;
        out = Json::object();
        for (const simdjson::dom::key_value_pair member : simdjson::dom::object(value))
            // A repeated key keeps its first place with its last value.
            if (!Convert(member.value, out[std::string(member.key)], depth + 1))
                return false;
        return true;
    }
    case simdjson::dom::element_type::ARRAY:
    {
        if (depth >= DataContract::MaxDepth)
            return false;
        out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        for (const simdjson::dom::element element : simdjson::dom::array(value))
        {
            elements.emplace_back();
            if (!Convert(element, elements.back(), depth + 1))
                return false;
        }
        return true;
    }
    case simdjson::dom::element_type::STRING:
        out = std::string(std::string_view(value));
        return true;
    case simdjson::dom::element_type::INT64:
    {
        const std::int64_t number = std::int64_t(value);
        out = number >= 0 ? Json(static_cast<std::uint64_t>(number)) : Json(number);
        return true;
    }
    case simdjson::dom::element_type::UINT64:
        out = std::uint64_t(value);
        return true;
    case simdjson::dom::element_type::DOUBLE:
        out = double(value);
        return true;
    case simdjson::dom::element_type::BOOL:
        out = bool(value);
        return true;
    case simdjson::dom::element_type::NULL_VALUE:
        out = nullptr;
        return true;
    }
    return false;
}
#endif

// The document of one JSON value nesting no deeper than the limit; false when the text is no such
// value. The page's reports, long texts read on every key, are parsed with simdjson where the build
// has it; a text it does not take (it is stricter about numbers out of range, surrogates and a byte
// order mark) is read by nlohmann-json's reader, which decides, so that both builds read the same.
bool ReadDocument(std::string_view text, Json& document)
{
#if VOSK_HAVE_SIMDJSON
    if (text.find('\0') == std::string_view::npos)
    {
        // One parser for the thread, so that its buffers are kept between reports.
        thread_local simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (!parser.parse(text.data(), text.size()).get(root) && Convert(root, document, 0))
            return true;
        document = Json();
    }
#endif
    DepthLimitedBuilder builder(document);
    return ReadJson(text, builder);
}

std::string Dump(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An integer value that fits an int: JSON integers, and reals without a fractional part (a page
// may compute coordinates as reals).
bool ToInt(const Json& value, int& out)
{
    if (value.is_number_unsigned())
    {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) // signed: unsigned values were taken above
    {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float())
    {
        const double v = value.get<double>();
        if (!std::isfinite(v) || v != std::trunc(v) || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

} // namespace

void DataContract::RegisterField(const char* key, std::string& field)
{
    if (m_collecting)
        m_collecting->push_back({key, &field});
}

void DataContract::RegisterField(const char* key, int& field)
{
    if (m_collecting)
        m_collecting->push_back({key, &field});
}

void DataContract::RegisterField(const char* key, double& field)
{
    if (m_collecting)
        m_collecting->push_back({key, &field});
}

void DataContract::RegisterField(const char* key, bool& field)
{
    if (m_collecting)
        m_collecting->push_back({key, &field});
}

void DataContract::RegisterField(const char* key, std::vector<std::string>& field)
{
    if (m_collecting)
        m_collecting->push_back({key, &field});
}

void DataContract::RegisterField(const char* key, DataContract& field)
{
    if (m_collecting)
        m_collecting->push_back({key, &field});
}

void DataContract::RegisterCollectionAccess(const char* key, CollectionAccess access)
{
    if (m_collecting)
        m_collecting->push_back({key, std::move(access)});
}

std::vector<DataContract::Entry> DataContract::Entries()
{
    std::vector<Entry> entries;
    m_collecting = &entries;
    RegisterFields();
    m_collecting = nullptr;
    return entries;
}

void DataContract::Read(Json& object, std::vector<std::string>* takenKeys,
                        std::vector<std::string>* presentKeys)
{
    for (Entry& entry : Entries())
    {
        const auto found = object.find(entry.key);
        if (found == object.end())
            continue;
        if (presentKeys)
            presentKeys->push_back(entry.key);
        // The document is read once: its texts are moved into the fields.
        Json& value = *found;
        const bool taken = std::visit(
            [&value](auto& field) -> bool
            {
                using Field = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<Field, std::string*>)
                {
                    if (value.is_string())
                        *field = std::move(value.get_ref<std::string&>());
                    else if (value.is_object() || value.is_array())
                        *field = Dump(value);
                    else
                        return false;
                    return true;
                }
                else if constexpr (std::is_same_v<Field, int*>)
                {
                    return ToInt(value, *field);
                }
                else if constexpr (std::is_same_v<Field, double*>)
                {
                    if (!value.is_number())
                        return false;
                    *field = value.get<double>();
                    return true;
                }
                else if constexpr (std::is_same_v<Field, bool*>)
                {
                    if (!value.is_boolean())
                        return false;
                    *field = value.get<bool>();
                    return true;
                }
                else if constexpr (std::is_same_v<Field, std::vector<std::string>*>)
                {
                    // Taken only when every element is a text: a partly read list would lose lines.
                    if (!value.is_array())
                        return false;
                    std::vector<std::string> texts;
                    texts.reserve(value.size());
                    for (const Json& item : value)
                        if (!item.is_string())
                            return false;
                    for (Json& item : value)
                        texts.push_back(std::move(item.get_ref<std::string&>()));
                    *field = std::move(texts);
                    return true;
                }
                else if constexpr (std::is_same_v<Field, DataContract*>)
                {
                    if (!value.is_object())
                        return false;
                    field->Read(value, nullptr, nullptr);
                    return true;
                }
                else
                {
                    if (!value.is_array())
                        return false;
                    for (const Json& item : value)
                        if (!item.is_object())
                            return false;
                    field.assignFresh(value.size());
                    for (std::size_t i = 0; i < value.size(); ++i)
                        field.at(i).Read(value[i], nullptr, nullptr);
                    return true;
                }
            },
            entry.field);
        if (taken && takenKeys)
            takenKeys->push_back(entry.key);
    }
}

Json DataContract::Write() const
{
    Json object = Json::object();
    // Registration only takes the fields' addresses; nothing is written through them here.
    for (const Entry& entry : const_cast<DataContract*>(this)->Entries())
    {
        std::visit(
            [&](const auto& field)
            {
                using Field = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<Field, DataContract*>)
                    object[entry.key] = field->Write();
                else if constexpr (std::is_same_v<Field, CollectionAccess>)
                {
                    Json array = Json::array();
                    for (std::size_t i = 0, n = field.size(); i < n; ++i)
                        array.push_back(field.at(i).Write());
                    object[entry.key] = std::move(array);
                }
                else
                    object[entry.key] = *field;
            },
            entry.field);
    }
    return object;
}

bool DataContract::IsJsonText(std::string_view text)
{
    DepthCheck check;
    return ReadJson(text, check);
}

std::optional<std::string> DataContract::RewrittenObjectOrArray(std::string_view text)
{
    Json document;
    if (!ReadDocument(text, document) || (!document.is_object() && !document.is_array()))
        return std::nullopt;
    return Dump(document);
}

bool DataContract::FromJsonString(std::string_view json, std::vector<std::string>* takenKeys,
                                  std::vector<std::string>* presentKeys)
{
    Json document;
    if (!ReadDocument(json, document) || !document.is_object())
        return false;
    Read(document, takenKeys, presentKeys);
    return true;
}

std::string DataContract::ToJsonString() const
{
    return Dump(Write());
}

} // namespace Vosk::BrowserInterop::Infrastructure::Interop
