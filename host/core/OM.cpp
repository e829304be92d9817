/*
 * Implements an object model with a class registry, object creation and deletion, string values
 * and an undo log. A ClassRegistrant enters a class with descriptors whose locate functions find
 * each attribute inside an object. Code that changes an object calls OM__log beforehand; while a
 * mark is open this saves the undoable attributes, and OM_undo_to_mark writes them back. Snapshots
 * point to registry descriptors and to live objects, so a class must stay registered while an open
 * mark holds its snapshots, and a destroyed object removes itself from the marks.
 */
#include "vosk/OM.hxx"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace Vosk::OM
{

// Grants the undo log access to the array's storage.
class UndoAccess
{
public:
    static std::vector<UString>& Values(Utf8StringVla& vla) { return vla.m_values; }
};

namespace
{

struct ClassInfo
{
    std::string name;
    ClassId parent = 0;
    std::vector<AttributeDescriptor> attributes;
    Object::CustomConstructObjectFunction create = nullptr;
    Object::SizeFunction size = nullptr;
};

// The id 0 means no class, so numbering starts at 1. Ids are not reused after a class is removed.
struct Registry
{
    std::map<ClassId, ClassInfo> classes;
    std::unordered_map<std::string, ClassId> byName;
    ClassId next = 1;
};

Registry& Classes()
{
    static Registry registry;
    return registry;
}

// The pointer refers to a map element, so it survives the registration of other classes and ends
// when its own class is removed.
const ClassInfo* FindClass(ClassId id)
{
    const auto it = Classes().classes.find(id);
    return it == Classes().classes.end() ? nullptr : &it->second;
}

// One recorded attribute value.
using SavedValue = std::variant<std::int32_t, bool, void*, std::optional<UString>, std::vector<UString>>;

struct Snapshot
{
    std::vector<std::pair<const AttributeDescriptor*, SavedValue>> values;
};

struct Mark
{
    UndoMark id;
    std::vector<std::pair<Object*, Snapshot>> logged; // in the order of first logging
};

struct UndoLog
{
    std::vector<Mark> marks;
    UndoMark next = 1;
    // Counts OM__log calls for each object, whether or not a mark was open.
    std::unordered_map<const Object*, int> logCounts;
};

UndoLog& Undo()
{
    static UndoLog log;
    return log;
}

// Every attribute of the object's class and its parents that undo must record.
std::vector<const AttributeDescriptor*> UndoableAttributes(ClassId classId)
{
    std::vector<const AttributeDescriptor*> result;
    // Starts at the object's own class and follows the parent ids until one names no class.
    // Descriptors without a locate function are left out, since Save and Restore call it
    // unchecked.
    for (const ClassInfo* info = FindClass(classId); info; info = FindClass(info->parent))
        for (const AttributeDescriptor& d : info->attributes)
            if (d.kind != AttributeKind::NonUndoable && d.locate)
                result.push_back(&d);
    return result;
}

SavedValue Save(const AttributeDescriptor& d, Object& object)
{
    void* where = d.locate(object);
    switch (d.kind)
    {
    case AttributeKind::Int32:
        return *static_cast<std::int32_t*>(where);
    case AttributeKind::Logical:
        return *static_cast<bool*>(where);
    case AttributeKind::Pointer:
    case AttributeKind::ChildComponent:
        // Only the address is saved. Changes inside the object it points to need a log call on
        // that object.
        return *static_cast<void**>(where);
    case AttributeKind::Utf8String:
    {
        const Utf8String* s = *static_cast<Utf8String**>(where);
        // An absent string is saved as an empty optional, which keeps it distinct from a string
        // with no characters.
        return s ? std::optional<UString>(s->GetUString()) : std::optional<UString>();
    }
    case AttributeKind::Utf8StringArray:
        return UndoAccess::Values(*static_cast<Utf8StringVla*>(where));
    case AttributeKind::NonUndoable:
        break;
    }
    // Placeholder for a kind that UndoableAttributes filters out before Save is called.
    return false;
}

// Each branch expects the type that Save stored for the same kind; std::get throws on a mismatch,
// so the two switches must change together.
void Restore(const AttributeDescriptor& d, Object& object, const SavedValue& value)
{
    void* where = d.locate(object);
    switch (d.kind)
    {
    case AttributeKind::Int32:
        *static_cast<std::int32_t*>(where) = std::get<std::int32_t>(value);
        break;
    case AttributeKind::Logical:
        *static_cast<bool*>(where) = std::get<bool>(value);
        break;
    case AttributeKind::Pointer:
    case AttributeKind::ChildComponent:
        *static_cast<void**>(where) = std::get<void*>(value);
        break;
    case AttributeKind::Utf8String:
    {
        auto& slot = *static_cast<Utf8String**>(where);
        const auto& saved = std::get<std::optional<UString>>(value);
        // The slot owns its string. Undo deletes the current one and builds another, so a pointer
        // to the string taken before an undo must not be used after it.
        OM__delete_utf8_string(slot);
        slot = saved ? new Utf8String(*saved) : nullptr;
        break;
    }
    case AttributeKind::Utf8StringArray:
        // Assigning the whole list brings back its former length as well as its texts.
        UndoAccess::Values(*static_cast<Utf8StringVla*>(where)) = std::get<std::vector<UString>>(value);
        break;
    case AttributeKind::NonUndoable:
        break;
    }
}

// Remembers which objects were built by OM_create_object, with the memory they live in.
std::unordered_map<const Object*, void*>& CreatedObjects()
{
    // The memory address is kept apart from the object's, because a create function may return an
    // Object pointer that is not the start of the block.
    static std::unordered_map<const Object*, void*> created;
    return created;
}

} // namespace

// --- objects -----------------------------------------------------------------------------

Object::~Object()
{
    // A destroyed object can no longer be restored: drop it from every open mark.
    UndoLog& log = Undo();
    // Undo writes through the stored object pointers, so an entry left here would make it write
    // into freed memory.
    for (Mark& mark : log.marks)
        std::erase_if(mark.logged, [this](const auto& entry) { return entry.first == this; });
    log.logCounts.erase(this);
}

void Object::SetNonUndoableAttributes(std::unique_ptr<NonUndoableAttributesBase> holder)
{
    m_nonUndoable = std::move(holder);
}

void OM_set_not_logged(Object* object, bool notLogged)
{
    if (object)
        object->m_notLogged = notLogged;
}

bool OM_is_not_logged(const Object* object)
{
    return object && object->m_notLogged;
}

// --- registration ------------------------------------------------------------------------

ClassRegistrant::ClassRegistrant(const char* className, const char* parentClassName,
                                 std::vector<AttributeDescriptor> attributes,
                                 Object::CustomConstructObjectFunction create, Object::SizeFunction size)
{
    Registry& registry = Classes();
    const std::string name = className ? className : "";
    // Names are unique: an empty or repeated name is reported and adds no class.
    if (name.empty() || registry.byName.count(name))
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Never condition true: %s",
                               "class name empty or already registered");
        return;
    }
    m_classId = registry.next++;
    ClassInfo info;
    info.name = name;
    // The parent has to be registered first. A name not yet known gives 0, and the class then
    // counts as having no parent.
    info.parent = parentClassName ? OM_ask_class_id(parentClassName) : 0;
    info.create = create;
    info.size = size;
    info.attributes = std::move(attributes);
    // Fills in the id variables the descriptors point to, so that other code can name an attribute
    // by class id and number.
    for (AttributeDescriptor& d : info.attributes)
        if (d.id)
            *d.id = AttributeId{m_classId, d.number};
    registry.byName[name] = m_classId;
    registry.classes[m_classId] = std::move(info);
}

ClassRegistrant::~ClassRegistrant()
{
    Destroy();
}

void ClassRegistrant::Destroy()
{
    // Setting the id to 0 at the end lets the destructor call this again after an explicit Destroy
    // without effect.
    if (m_classId == 0)
        return;
    Registry& registry = Classes();
    if (const auto it = registry.classes.find(m_classId); it != registry.classes.end())
    {
        // The caller's id variables outlive the class entry, so they are reset before it goes.
        for (AttributeDescriptor& d : it->second.attributes)
            if (d.id)
                *d.id = AttributeId{};
        registry.byName.erase(it->second.name);
        registry.classes.erase(it);
    }
    m_classId = 0;
}

ClassId OM_ask_class_id(const char* className)
{
    if (!className)
        return 0;
    const auto it = Classes().byName.find(className);
    return it == Classes().byName.end() ? 0 : it->second;
}

const char* OM_ask_class_name(ClassId classId)
{
    const ClassInfo* info = FindClass(classId);
    return info ? info->name.c_str() : "";
}

ClassId OM_ask_parent_class_id(ClassId classId)
{
    const ClassInfo* info = FindClass(classId);
    return info ? info->parent : 0;
}

// A class counts as its own kind. With C derived from B and B from A, asking for C and A steps
// through C, B and A and gives true. An ancestor of 0 gives false, because the walk stops there.
bool OM_is_kind_of(ClassId classId, ClassId ancestor)
{
    for (ClassId c = classId; c != 0; c = OM_ask_parent_class_id(c))
        if (c == ancestor)
            return true;
    return false;
}

const std::vector<AttributeDescriptor>* OM_ask_attributes(ClassId classId)
{
    const ClassInfo* info = FindClass(classId);
    return info ? &info->attributes : nullptr;
}

// Searches only the class named in the id, not its parents: an inherited attribute carries the id
// of the class that declared it.
const AttributeDescriptor* OM_ask_attribute(const AttributeId& id)
{
    const std::vector<AttributeDescriptor>* attributes = OM_ask_attributes(id.classId);
    if (!attributes)
        return nullptr;
    const auto it = std::find_if(attributes->begin(), attributes->end(),
                                 [&](const AttributeDescriptor& d) { return d.number == id.number; });
    return it == attributes->end() ? nullptr : &*it;
}

// Gives null for an unknown class, one without a create or size function, or a create function
// that returns null. The class id is set only after construction, so a constructor cannot rely on
// it.
Object* OM_create_object(ClassId classId)
{
    const ClassInfo* info = FindClass(classId);
    if (!info || !info->create || !info->size)
        return nullptr;
    // The block is allocated with an explicit alignment, so each matching delete must pass the
    // same one.
    void* memory = ::operator new (info->size(), std::align_val_t{alignof(std::max_align_t)});
    Object* object = nullptr;
    try
    {
        object = info->create(memory);
    }
    catch (...)
    {
        ::operator delete (memory, std::align_val_t{alignof(std::max_align_t)});
        throw;
    }
    if (!object)
    {
        ::operator delete (memory, std::align_val_t{alignof(std::max_align_t)});
        return nullptr;
    }
    object->m_classId = classId;
    CreatedObjects()[object] = memory;
    return object;
}

Object* OM_create_object(const char* className)
{
    return OM_create_object(OM_ask_class_id(className));
}

void OM_delete_object(Object* object)
{
    if (!object)
        return;
    const auto it = CreatedObjects().find(object);
    // Objects not made by OM_create_object have no entry and are taken to come from plain new.
    if (it == CreatedObjects().end())
    {
        delete object;
        return;
    }
    void* memory = it->second;
    // The entry goes before the destructor runs. A destructor that deletes further objects changes
    // this map, and neither the iterator nor the entry is needed by then.
    CreatedObjects().erase(it);
    object->~Object();
    ::operator delete (memory, std::align_val_t{alignof(std::max_align_t)});
}

// --- values ------------------------------------------------------------------------------

const UString& Utf8StringVla::GetUString(int i) const
{
    // Valid indexes run from 0 to Length() - 1, so an empty array rejects every index.
    if (i < 0 || i >= Length())
        ThrowIndexOutOfRange(i, 0, Length());
    return m_values[static_cast<std::size_t>(i)];
}

void Utf8StringVla::SetValue(int i, const UString& text)
{
    if (i < 0 || i >= Length())
        ThrowIndexOutOfRange(i, 0, Length());
    m_values[static_cast<std::size_t>(i)] = text;
}

IndexOutOfRange::IndexOutOfRange(int index, int lower, int upper)
    : Error::HostError(kIndexOutOfRangeCode, "Index " + std::to_string(index) + " is out of range [" +
                                                 std::to_string(lower) + ", " + std::to_string(upper) + "]"),
      m_index(index), m_lower(lower), m_upper(upper)
{
}

void ThrowIndexOutOfRange(int index, int lower, int upper)
{
    throw IndexOutOfRange(index, lower, upper);
}

Utf8String* OM_create_utf8_string(const char* utf8)
{
    return new Utf8String(UString(utf8));
}

Utf8String* OM_create_utf8_string(const UString& utf8)
{
    return new Utf8String(utf8);
}

void OM__delete_utf8_string(Utf8String* string)
{
    delete string;
}

// Existing texts up to the new length are kept, and growth adds default ones. The call does not
// log the object, so OM__log has to come first if the change is to be undone.
void OM_vset_array_length(Object* object, const AttributeId& attribute, int length, int /*flags*/)
{
    const AttributeDescriptor* d = OM_ask_attribute(attribute);
    // The kind is checked before the cast below, and the class check makes sure that locate is
    // applied to an object that has this attribute.
    if (!object || !d || d->kind != AttributeKind::Utf8StringArray || !d->locate ||
        !OM_is_kind_of(object->GetClassId(), attribute.classId))
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s",
                               "object has a string-array attribute with this id");
        return;
    }
    if (length < 0)
        length = 0;
    UndoAccess::Values(*static_cast<Utf8StringVla*>(d->locate(*object)))
        .resize(static_cast<std::size_t>(length));
}

// --- undo --------------------------------------------------------------------------------

void OM__log(Object* object)
{
    if (!object || OM_is_not_logged(object))
        return;
    UndoLog& log = Undo();
    // Counted ahead of the mark checks, so repeated calls and calls without an open mark count
    // too.
    ++log.logCounts[object];
    if (log.marks.empty())
        return;
    // Only the innermost mark records, and only on the first call for an object: a later snapshot
    // would hold values already changed since the mark was set.
    Mark& mark = log.marks.back();
    const bool already = std::any_of(mark.logged.begin(), mark.logged.end(),
                                     [object](const auto& entry) { return entry.first == object; });
    if (already)
        return;
    Snapshot snapshot;
    for (const AttributeDescriptor* d : UndoableAttributes(object->GetClassId()))
        snapshot.values.emplace_back(d, Save(*d, *object));
    mark.logged.emplace_back(object, std::move(snapshot));
}

// Marks nest in the order they are set, and the returned id stays valid until an undo reaches that
// mark or an earlier one.
UndoMark OM_set_undo_mark()
{
    UndoLog& log = Undo();
    log.marks.push_back(Mark{log.next++, {}});
    return log.marks.back().id;
}

// Restores attribute values only: objects created since the mark remain, and deleted ones do not
// come back. The requested mark is closed too, so going back again needs a new one.
void OM_undo_to_mark(UndoMark markId)
{
    UndoLog& log = Undo();
    const auto it =
        std::find_if(log.marks.begin(), log.marks.end(), [&](const Mark& m) { return m.id == markId; });
    if (it == log.marks.end())
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s", "undo mark is open");
        return;
    }
    // Later marks first, so that each object ends as it was when the requested mark first saw it.
    const auto index = static_cast<std::size_t>(it - log.marks.begin());
    // Say mark 1 logs the value 5, which becomes 7, then mark 2 logs 7, which becomes 9. Undoing
    // to mark 1 writes 7 first and 5 last.
    while (log.marks.size() > index)
    {
        Mark mark = std::move(log.marks.back());
        log.marks.pop_back();
        for (auto entry = mark.logged.rbegin(); entry != mark.logged.rend(); ++entry)
            for (const auto& [descriptor, value] : entry->second.values)
                Restore(*descriptor, *entry->first, value);
    }
}

int OM_ask_log_count(const Object* object)
{
    const auto it = Undo().logCounts.find(object);
    return it == Undo().logCounts.end() ? 0 : it->second;
}

} // namespace Vosk::OM
