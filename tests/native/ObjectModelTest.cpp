/*
 * Drives an object model's class registration, array resizing and undo marks through one small
 * class of its own. The fixture registers that class before the test body runs, and Make then
 * creates the object by its registered name. The undo tests set a mark, log the object where the
 * case calls for it, write to its members, go back to the mark and compare. Logging has to come
 * before the write, since a write without it stays in place.
 */
#include "vosk/OM.hxx"

#include <gtest/gtest.h>
#include <new>

using namespace Vosk::OM;

namespace
{

// A small class of its own, registered for these tests only.
class Sample : public Object
{
public:
    static AttributeId countId, flagId, linesId, nameId;
    std::int32_t count = 0;
    bool flag = false;
    Utf8StringVla lines;
    Utf8String* name = nullptr;
    int scratch = 0; // not an attribute: undo never sees it

    // The object owns this string through a plain pointer. Code that deletes the string earlier
    // must also null the pointer, as the undo test does, or the string would be deleted a second
    // time here.
    ~Sample() override { OM__delete_utf8_string(name); }
    // Builds the object in memory that the caller supplies, so that memory must hold at least
    // Size() bytes.
    static Object* Create(void* memory) { return new (memory) Sample(); }
    static std::size_t Size() { return sizeof(Sample); }
};
AttributeId Sample::countId, Sample::flagId, Sample::linesId, Sample::nameId;

class ObjectModel : public ::testing::Test
{
protected:
    ObjectModel()
        : registrant(
              "Test::Sample", nullptr,
              {{"count", 4, AttributeKind::Int32, nullptr, &Sample::countId, &LocateMember<&Sample::count>},
               {"flag", 1, AttributeKind::Logical, nullptr, &Sample::flagId, &LocateMember<&Sample::flag>},
               {"lines", 2, AttributeKind::Utf8StringArray, nullptr, &Sample::linesId,
                &LocateMember<&Sample::lines>},
               {"name", 3, AttributeKind::Utf8String, nullptr, &Sample::nameId,
                &LocateMember<&Sample::name>}},
              &Sample::Create, &Sample::Size)
    {
    }
    // This body runs before the members are destroyed, so the object goes while its class is still
    // registered. The pointer is null here if a test made no object or cleared it.
    ~ObjectModel() override { OM_delete_object(object); }
    Sample& Make()
    {
        // The fixture keeps one pointer, so a second call would lose the first object. A test that
        // needs two creates the other itself.
        object = static_cast<Sample*>(OM_create_object("Test::Sample"));
        return *object;
    }

    ClassRegistrant registrant;
    Sample* object = nullptr;
};

} // namespace

TEST_F(ObjectModel, RegistrationFillsTheAttributeIdsAndDestroyClearsThem)
{
    EXPECT_EQ(Sample::countId, (AttributeId{registrant.GetClassId(), 4}));
    EXPECT_STREQ(OM_ask_class_name(registrant.GetClassId()), "Test::Sample");
    ClassRegistrant other("Test::Other", "Test::Sample", {}, nullptr, nullptr);
    EXPECT_TRUE(OM_is_kind_of(other.GetClassId(), registrant.GetClassId()));
    other.Destroy();
    EXPECT_EQ(OM_ask_class_id("Test::Other"), 0);
    EXPECT_EQ(OM_create_object("Test::Other"), nullptr);
}

TEST_F(ObjectModel, ArraysGrowAndShrinkThroughTheObjectModel)
{
    Sample& s = Make();
    OM_vset_array_length(&s, Sample::linesId, 3, 0);
    // Index 2 is the last of three. Entries 0 and 1 stay unset and read as the empty string.
    s.lines.SetValue(2, "c");
    EXPECT_EQ(s.lines.Length(), 3);
    EXPECT_EQ(s.lines.GetUString(0), Vosk::UString());
    OM_vset_array_length(&s, Sample::linesId, 1, 0);
    EXPECT_EQ(s.lines.Length(), 1);
    EXPECT_THROW(s.lines.GetUString(1), IndexOutOfRange);
    EXPECT_THROW(s.lines.SetValue(-1, "x"), IndexOutOfRange);
}

TEST_F(ObjectModel, UndoRestoresEveryLoggedAttributeExactly)
{
    Sample& s = Make();
    OM_vset_array_length(&s, Sample::linesId, 1, 0);
    s.lines.SetValue(0, "first");
    s.name = OM_create_utf8_string("before");
    const UndoMark mark = OM_set_undo_mark();
    OM__log(&s);
    s.count = 42;
    s.flag = true;
    OM_vset_array_length(&s, Sample::linesId, 2, 0);
    s.lines.SetValue(1, "second");
    // The string is really gone here, so the undo has to supply "before" from its own record and
    // not from the old pointer.
    OM__delete_utf8_string(s.name);
    s.name = nullptr;
    OM_undo_to_mark(mark);
    EXPECT_EQ(s.count, 0);
    EXPECT_FALSE(s.flag);
    ASSERT_EQ(s.lines.Length(), 1);
    EXPECT_EQ(s.lines.GetUString(0), Vosk::UString("first"));
    ASSERT_NE(s.name, nullptr);
    EXPECT_EQ(s.name->GetUString(), Vosk::UString("before"));
}

TEST_F(ObjectModel, AWriteThatWasNotLoggedIsNotUndone)
{
    Sample& s = Make();
    const UndoMark mark = OM_set_undo_mark();
    s.count = 7; // written without OM__log
    OM_undo_to_mark(mark);
    EXPECT_EQ(s.count, 7);
}

TEST_F(ObjectModel, OnlyTheFirstLogAfterAMarkCounts)
{
    Sample& s = Make();
    const UndoMark outer = OM_set_undo_mark();
    OM__log(&s);
    s.count = 1;
    const UndoMark inner = OM_set_undo_mark();
    OM__log(&s);
    s.count = 2;
    OM__log(&s); // already logged for the inner mark: the state at 1 is kept
    s.count = 3;
    OM_undo_to_mark(inner);
    EXPECT_EQ(s.count, 1);
    OM_undo_to_mark(outer);
    EXPECT_EQ(s.count, 0);
}

TEST_F(ObjectModel, ObjectsMarkedNotToBeLoggedAreSkipped)
{
    Sample& s = Make();
    // The exemption is set before the mark and the log call, so 5 survives the undo and the
    // object's log count stays 0.
    OM_set_not_logged(&s, true);
    const UndoMark mark = OM_set_undo_mark();
    OM__log(&s);
    s.count = 5;
    OM_undo_to_mark(mark);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(OM_ask_log_count(&s), 0);
}

TEST_F(ObjectModel, DeletedObjectsAreForgottenByOpenMarks)
{
    Sample& s = Make();
    auto* survivor = static_cast<Sample*>(OM_create_object("Test::Sample"));
    const UndoMark mark = OM_set_undo_mark();
    OM__log(&s);
    OM__log(survivor);
    survivor->count = 9;
    OM_delete_object(&s);
    // Without this the fixture's destructor would delete the object again.
    object = nullptr;
    OM_undo_to_mark(mark); // restores the survivor and must not touch the deleted object
    EXPECT_EQ(survivor->count, 0);
    OM_delete_object(survivor);
}
