#pragma once
// The host's object model: registered classes with numbered attributes, objects built through
// their class's create callback, UTF-8 string values, and undo.
//
// Undo: OM_set_undo_mark() opens a mark; from then on, the first OM__log(object) of each object
// records that object's undoable attributes; OM_undo_to_mark(mark) restores every logged object to
// what it held when it was first logged after the mark. A write that was not logged first is
// therefore not undone.

#include "vosk/Error.hxx"
#include "vosk/UString.hxx"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vosk::OM
{

class Object;
using ClassId = int; // 0: no class

// Names one attribute of one class; filled in when the class is registered.
struct AttributeId
{
    ClassId classId = 0;
    int number = -1;
    bool IsValid() const { return classId != 0 && number >= 0; }
    friend bool operator==(const AttributeId&, const AttributeId&) = default;
};

enum class AttributeKind
{
    Int32,           // int32_t (also enumerations stored in 32 bits)
    Logical,         // bool
    Pointer,         // a pointer the object does not own (interfaces, observers)
    Utf8String,      // Utf8String*, owned, may be null
    Utf8StringArray, // Utf8StringVla
    ChildComponent,  // Object*, created by the component tree of the dialog framework
    NonUndoable      // lives in the object's non-undoable holder; never logged
};

struct AttributeDescriptor
{
    const char* name = "";
    int number = -1;
    AttributeKind kind = AttributeKind::NonUndoable;
    const char* className = nullptr;    // class of the pointed-to or child object, if any
    AttributeId* id = nullptr;          // filled in at registration
    void* (*locate)(Object&) = nullptr; // where the value lives; required except for NonUndoable
};

// Builds the `locate` function of a descriptor from a pointer to a data member.
template <class> struct MemberPointerTraits;
template <class C, class T> struct MemberPointerTraits<T C::*>
{
    using Class = C;
};
template <auto Member> void* LocateMember(Object& object)
{
    using C = typename MemberPointerTraits<decltype(Member)>::Class;
    return &(static_cast<C&>(object).*Member);
}

// The non-undoable part of an object: changed directly, never logged.
class NonUndoableAttributesBase
{
public:
    virtual ~NonUndoableAttributesBase() = default;
};

class Object
{
public:
    // Constructs an object of the class in `memory` (of the class's size) and returns it.
    using CustomConstructObjectFunction = Object* (*)(void* memory);
    using SizeFunction = std::size_t (*)();

    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ClassId GetClassId() const { return m_classId; }
    // The object's non-undoable holder (owned by the object), or null.
    NonUndoableAttributesBase* GetNonUndoableAttributes() const { return m_nonUndoable.get(); }
    void SetNonUndoableAttributes(std::unique_ptr<NonUndoableAttributesBase> holder);

protected:
    Object() = default;
    // The object model's construction arguments; builds nothing but the object itself.
    Object(int, void*) {}
    void SetClassId(ClassId id) { m_classId = id; }

private:
    friend Object* OM_create_object(ClassId);
    friend void OM_set_not_logged(Object*, bool);
    friend bool OM_is_not_logged(const Object*);

    ClassId m_classId = 0;
    bool m_notLogged = false;
    std::unique_ptr<NonUndoableAttributesBase> m_nonUndoable;
};

// An object with methods the dialog framework calls by name (builders).
class MethodicObject : public Object
{
protected:
    MethodicObject() = default;
};

// Base of the interfaces host objects implement.
class IBaseOMInterface
{
public:
    virtual Object* GetBaseOMObject() = 0;
    virtual const Object* GetBaseOMObject() const = 0;
    virtual ~IBaseOMInterface() = default;

protected:
    IBaseOMInterface() = default;
};

// Registers a class for as long as it lives (or until Destroy).
class ClassRegistrant
{
public:
    ClassRegistrant(const char* className, const char* parentClassName,
                    std::vector<AttributeDescriptor> attributes, Object::CustomConstructObjectFunction create,
                    Object::SizeFunction size);
    ~ClassRegistrant();
    ClassRegistrant(const ClassRegistrant&) = delete;
    ClassRegistrant& operator=(const ClassRegistrant&) = delete;

    ClassId GetClassId() const { return m_classId; }
    // Unregisters the class and clears the attribute ids it filled in.
    void Destroy();

private:
    ClassId m_classId = 0;
};

// A UTF-8 string value of the object model.
class Utf8String
{
public:
    explicit Utf8String(UString text) : m_text(std::move(text)) {}
    const UString& GetUString() const { return m_text; }

private:
    UString m_text;
};

// A growable array of UTF-8 strings; its length changes only through OM_vset_array_length.
class Utf8StringVla
{
public:
    int Length() const { return static_cast<int>(m_values.size()); }
    // Raise IndexOutOfRange when i is not below Length().
    const UString& GetUString(int i) const;
    void SetValue(int i, const UString& text);

    std::vector<UString>::const_iterator begin() const { return m_values.begin(); }
    std::vector<UString>::const_iterator end() const { return m_values.end(); }

private:
    friend void OM_vset_array_length(Object*, const AttributeId&, int, int);
    friend class UndoAccess;
    std::vector<UString> m_values;
};

// Thrown by ThrowIndexOutOfRange.
class IndexOutOfRange : public Error::HostError
{
public:
    IndexOutOfRange(int index, int lower, int upper);
    int Index() const { return m_index; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }

private:
    int m_index, m_lower, m_upper;
};
inline constexpr int kIndexOutOfRangeCode = 395002;
[[noreturn]] void ThrowIndexOutOfRange(int index, int lower, int upper);

// Records object's undoable attributes for the open undo mark (see the top of this file). Does
// nothing while the object is marked as not to be logged, or when no mark is open.
void OM__log(Object* object);

// Class registry.
ClassId OM_ask_class_id(const char* className);
// The class's name; "" for an unknown class.
const char* OM_ask_class_name(ClassId classId);
ClassId OM_ask_parent_class_id(ClassId classId);
bool OM_is_kind_of(ClassId classId, ClassId ancestor);
// The class's own attributes (not its parent's), in registration order; null for an unknown class.
const std::vector<AttributeDescriptor>* OM_ask_attributes(ClassId classId);
// The attribute with this id, searching the class and its parents; null when there is none.
const AttributeDescriptor* OM_ask_attribute(const AttributeId& id);

// Constructs an object through its class's create callback in memory of the class's size.
// Null for an unknown class or one without a create callback. Free it with OM_delete_object.
Object* OM_create_object(ClassId classId);
// Creates an object of the named class (null when unknown).
Object* OM_create_object(const char* className);
void OM_delete_object(Object* object);

void OM_set_not_logged(Object* object, bool notLogged);
bool OM_is_not_logged(const Object* object);

Utf8String* OM_create_utf8_string(const char* utf8);
// The whole text, NUL characters included (the C form ends at the first one).
Utf8String* OM_create_utf8_string(const UString& utf8);
void OM__delete_utf8_string(Utf8String* string);

// Sets the length of the object's string-array attribute: new elements are empty, elements beyond
// the new length are dropped. flags is 0.
void OM_vset_array_length(Object* object, const AttributeId& attribute, int length, int flags);

using UndoMark = int;
UndoMark OM_set_undo_mark();
// Restores every object logged since mark and closes mark and every later mark. An unknown mark
// is reported and changes nothing.
void OM_undo_to_mark(UndoMark mark);
// How often OM__log recorded the object since it was created (for tests).
int OM_ask_log_count(const Object* object);

} // namespace Vosk::OM
