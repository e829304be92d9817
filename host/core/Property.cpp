/*
 * Implements an ordered list that owns polymorphic property values and can be read by index or by
 * name. The typed setters each build a value, pass it to SetValue, which replaces or appends, and
 * then let Configure fill in the source and optional name on the stored object. Lookups hand out
 * plain pointers into the list, so a pointer is good only until its value is replaced or the list
 * goes away.
 */
#include "vosk/Property.hxx"

#include <algorithm>

namespace Vosk::Property
{

List::List(const List& other) : m_mode(other.m_mode)
{
    // Clone keeps each value's concrete type and gives the copy its own objects, so changing one
    // list leaves the other alone.
    for (const auto& v : other.m_values)
        m_values.push_back(v->Clone());
}

List& List::operator=(const List& other)
{
    if (this != &other)
    {
        // The cloning is finished before this list is touched; if a Clone throws, the old contents
        // remain.
        List copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const Value* List::Get(int i) const
{
    return i >= 0 && i < GetCount() ? m_values[static_cast<std::size_t>(i)].get() : nullptr;
}

Value* List::Get(int i)
{
    return i >= 0 && i < GetCount() ? m_values[static_cast<std::size_t>(i)].get() : nullptr;
}

const Value* List::Find(const char* name) const
{
    const auto it =
        std::find_if(m_values.begin(), m_values.end(), [&](const auto& v) { return v->IsNamed(name); });
    return it == m_values.end() ? nullptr : it->get();
}

UString List::GetUtfString(int i) const
{
    const Value* v = Get(i);
    const UString* text = v ? v->GetUtfString() : nullptr;
    // An index out of range and a value that offers no string both give an empty string.
    return text ? *text : UString();
}

// The pointer must not be null, as it is dereferenced at once. The returned reference is to the
// heap object, so it stays valid when the vector grows.
Value& List::SetValue(std::unique_ptr<Value> value)
{
    // Values without a name are not matched against each other; each is appended.
    if (!value->GetName().empty())
    {
        const auto it = std::find_if(m_values.begin(), m_values.end(),
                                     [&](const auto& v) { return v->GetName() == value->GetName(); });
        // The new value takes the old one's position, so the order and count stay the same, while
        // the old object is destroyed.
        if (it != m_values.end())
        {
            *it = std::move(value);
            return **it;
        }
    }
    m_values.push_back(std::move(value));
    return *m_values.back();
}

namespace
{
Value& Configure(Value& value, int source, const char* optionalName)
{
    value.SetSource(source);
    value.SetOptionalName(optionalName ? optionalName : "");
    return value;
}
} // namespace

Value& List::SetEnum(const char* name, OM::ClassId classId, int value, std::vector<UString> choices,
                     int source, const char* optionalName)
{
    return Configure(
        SetValue(std::make_unique<EnumValue>(name ? name : "", classId, value, std::move(choices))), source,
        optionalName);
}

Value& List::SetInteger(const char* name, OM::ClassId classId, int value, int source,
                        const char* optionalName)
{
    return Configure(SetValue(std::make_unique<IntegerValue>(name ? name : "", classId, value)), source,
                     optionalName);
}

Value& List::SetLogical(const char* name, OM::ClassId classId, bool value, int source,
                        const char* optionalName)
{
    return Configure(SetValue(std::make_unique<LogicalValue>(name ? name : "", classId, value)), source,
                     optionalName);
}

Value& List::SetUtfString(const char* name, OM::ClassId classId, const UString& value, int source,
                          const char* optionalName)
{
    return Configure(SetValue(std::make_unique<UtfString>(value, name ? name : "", classId)), source,
                     optionalName);
}

Value& List::SetUtfStrings(const char* name, OM::ClassId classId, std::vector<UString> values, int source,
                           const char* optionalName)
{
    return Configure(SetValue(std::make_unique<UtfStrings>(std::move(values), name ? name : "", classId)),
                     source, optionalName);
}

} // namespace Vosk::Property
