#include "vosk/DataContract.hxx"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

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

// The document of a JSON text in one pass: the DOM builder, refusing nesting deeper than the limit
// as DepthCheck does before anything deeper is built. The page's reports are long texts read on
// every key; checking them first and building them after read each twice.
class DepthLimitedBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DepthLimitedBuilder(Json& document) : m_builder(document, false) {}

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text)
    {
        return m_builder.number_float(value, text);
    }
    bool string(string_t& value) { return m_builder.string(value); }
    bool binary(binary_t& value) { return m_builder.binary(value); }
    bool start_object(std::size_t count)
    {
        return ++m_depth <= DataContract::MaxDepth && m_builder.start_object(count);
    }
    bool key(string_t& value) { return m_builder.key(value); }
    bool end_object()
    {
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t count)
    {
        return ++m_depth <= DataContract::MaxDepth && m_builder.start_array(count);
    }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return m_builder.parse_error(position, token, error);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> m_builder;
    int m_depth = 0;
};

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

void DataContract::Read(const Json& object, std::vector<std::string>* takenKeys,
                        std::vector<std::string>* presentKeys)
{
    for (Entry& entry : Entries())
    {
        const auto found = object.find(entry.key);
        if (found == object.end())
            continue;
        if (presentKeys)
            presentKeys->push_back(entry.key);
        const Json& value = *found;
        const bool taken = std::visit(
            [&value](auto& field) -> bool
            {
                using Field = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<Field, std::string*>)
                {
                    if (value.is_string())
                        *field = value.get_ref<const std::string&>();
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
                    {
                        if (!item.is_string())
                            return false;
                        texts.push_back(item.get_ref<const std::string&>());
                    }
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
    return Json::sax_parse(text.begin(), text.end(), &check, nlohmann::detail::input_format_t::json, true,
                           false);
}

std::optional<std::string> DataContract::RewrittenObjectOrArray(std::string_view text)
{
    if (!IsJsonText(text))
        return std::nullopt;
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!document.is_object() && !document.is_array())
        return std::nullopt;
    return Dump(document);
}

bool DataContract::FromJsonString(std::string_view json, std::vector<std::string>* takenKeys,
                                  std::vector<std::string>* presentKeys)
{
    Json document;
    DepthLimitedBuilder builder(document);
    if (!Json::sax_parse(json.begin(), json.end(), &builder, nlohmann::detail::input_format_t::json, true,
                         false) ||
        !document.is_object())
        return false;
    Read(document, takenKeys, presentKeys);
    return true;
}

std::string DataContract::ToJsonString() const
{
    return Dump(Write());
}

} // namespace Vosk::BrowserInterop::Infrastructure::Interop
