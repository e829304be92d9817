#pragma once
// Property lists and values of the host's property framework: what dialog designers see of a
// component, and what builders hold.

#include "vosk/OM.hxx"
#include "vosk/UString.hxx"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vosk::Property
{

class List;

enum class ValueKind
{
    Enum,
    Integer,
    Logical,
    UtfString,  // one text
    UtfStrings, // a list of texts
    Array       // a list of values
};

// A named, typed value. Typed getters answer nothing (empty optional or null) for another kind.
class Value
{
public:
    virtual ~Value() = default;
    virtual std::unique_ptr<Value> Clone() const = 0;

    ValueKind GetKind() const { return m_kind; }
    const std::string& GetName() const { return m_name; }
    bool IsNamed(const char* name) const { return name && m_name == name; }
    // The class that reports the property (0 when none).
    OM::ClassId GetClassId() const { return m_classId; }
    // The list's optional second name ("Value" for value properties, else empty).
    const std::string& GetOptionalName() const { return m_optionalName; }
    void SetOptionalName(std::string name) { m_optionalName = std::move(name); }
    int GetMask() const { return m_mask; }
    void AddToMask(int bits) { m_mask |= bits; }
    int GetSource() const { return m_source; }
    void SetSource(int source) { m_source = source; }

    virtual std::optional<int> GetEnum() const { return {}; }
    virtual std::optional<int> GetInteger() const { return {}; }
    virtual std::optional<bool> GetLogical() const { return {}; }
    virtual const UString* GetUtfString() const { return nullptr; }
    virtual const std::vector<UString>* GetUtfStrings() const { return nullptr; }
    virtual const List* GetList() const { return nullptr; }

protected:
    Value(ValueKind kind, std::string name, OM::ClassId classId)
        : m_kind(kind), m_name(std::move(name)), m_classId(classId)
    {
    }
    Value(const Value&) = default;

private:
    ValueKind m_kind;
    std::string m_name;
    OM::ClassId m_classId;
    std::string m_optionalName;
    int m_mask = 0;
    int m_source = 0;
};

class EnumValue : public Value
{
public:
    EnumValue(std::string name, OM::ClassId classId, int value, std::vector<UString> choices)
        : Value(ValueKind::Enum, std::move(name), classId), m_value(value), m_choices(std::move(choices))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<EnumValue>(*this); }
    std::optional<int> GetEnum() const override { return m_value; }
    // The names of the enumeration's values, by value.
    const std::vector<UString>& GetChoices() const { return m_choices; }

private:
    int m_value;
    std::vector<UString> m_choices;
};

class IntegerValue : public Value
{
public:
    IntegerValue(std::string name, OM::ClassId classId, int value)
        : Value(ValueKind::Integer, std::move(name), classId), m_value(value)
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<IntegerValue>(*this); }
    std::optional<int> GetInteger() const override { return m_value; }

private:
    int m_value;
};

class LogicalValue : public Value
{
public:
    LogicalValue(std::string name, OM::ClassId classId, bool value)
        : Value(ValueKind::Logical, std::move(name), classId), m_value(value)
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<LogicalValue>(*this); }
    std::optional<bool> GetLogical() const override { return m_value; }

private:
    bool m_value;
};

// One text.
class UtfString : public Value
{
public:
    explicit UtfString(UString text, std::string name = {}, OM::ClassId classId = 0)
        : Value(ValueKind::UtfString, std::move(name), classId), m_text(std::move(text))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<UtfString>(*this); }
    const UString* GetUtfString() const override { return &m_text; }

private:
    UString m_text;
};

// A list of texts.
class UtfStrings : public Value
{
public:
    explicit UtfStrings(std::vector<UString> texts, std::string name = {}, OM::ClassId classId = 0)
        : Value(ValueKind::UtfStrings, std::move(name), classId), m_texts(std::move(texts))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<UtfStrings>(*this); }
    const std::vector<UString>* GetUtfStrings() const override { return &m_texts; }

private:
    std::vector<UString> m_texts;
};

// An ordered list of values. Named Set* operations replace a value of the same name; unnamed
// values are always appended.
class List
{
public:
    explicit List(int mode = 0) : m_mode(mode) {}
    List(const List& other);
    List& operator=(const List& other);
    List(List&&) = default;
    List& operator=(List&&) = default;

    int GetMode() const { return m_mode; }
    int GetCount() const { return static_cast<int>(m_values.size()); }
    // The i-th value, or null beyond the end.
    const Value* Get(int i) const;
    Value* Get(int i);
    // The value of that name, or null.
    const Value* Find(const char* name) const;
    // The i-th value's text; empty when it is not a text or beyond the end.
    UString GetUtfString(int i) const;

    Value& SetEnum(const char* name, OM::ClassId classId, int value, std::vector<UString> choices, int source,
                   const char* optionalName = "");
    Value& SetInteger(const char* name, OM::ClassId classId, int value, int source,
                      const char* optionalName = "");
    Value& SetLogical(const char* name, OM::ClassId classId, bool value, int source,
                      const char* optionalName = "");
    Value& SetUtfString(const char* name, OM::ClassId classId, const UString& value, int source,
                        const char* optionalName = "");
    Value& SetUtfStrings(const char* name, OM::ClassId classId, std::vector<UString> values, int source,
                         const char* optionalName = "");
    // Takes ownership of the value; replaces a value of the same name unless unnamed. value must not be null.
    Value& SetValue(std::unique_ptr<Value> value);

private:
    int m_mode;
    std::vector<std::unique_ptr<Value>> m_values;
};

// A value that holds a list of values.
class Array : public Value
{
public:
    explicit Array(List list, std::string name = {}, OM::ClassId classId = 0)
        : Value(ValueKind::Array, std::move(name), classId), m_list(std::move(list))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<Array>(*this); }
    const List* GetList() const override { return &m_list; }

private:
    List m_list;
};

} // namespace Vosk::Property
