/*
 * Checks the host clipboard functions: text goes in and out through format 1, and an installed
 * store takes over from the one in memory. Text that is read is a block the caller must free, so
 * the tests pass it through TakeText.
 */
#include "vosk/Clipboard.hxx"
#include "vosk/SM.hxx"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Copies the text and then frees the block, so the pointer must not be used afterwards. Null
// becomes "<null>" to keep it apart from empty text.
std::string TakeText(TEXT_s* text)
{
    std::string out = text ? text : "<null>";
    SM_free(text);
    return out;
}

TEST(HostClipboard, WrittenTextIsReadBackAsHostMemory)
{
    const std::size_t before = SM_ask_outstanding_blocks();
    ASSERT_TRUE(CLIPBOARD_write_text(1, "line \xE2\x80\xA8 two\nthree", true));
    EXPECT_TRUE(CLIPBOARD_check(1));
    TEXT_s* text = CLIPBOARD_get_text(1);
    EXPECT_EQ(SM_ask_outstanding_blocks(), before + 1);
    EXPECT_EQ(TakeText(text), "line \xE2\x80\xA8 two\nthree");
    EXPECT_EQ(SM_ask_outstanding_blocks(), before);
}

TEST(HostClipboard, EmptyTextAndOtherFormatsHoldNothing)
{
    ASSERT_TRUE(CLIPBOARD_write_text(1, nullptr, true));
    EXPECT_FALSE(CLIPBOARD_check(1));
    EXPECT_EQ(CLIPBOARD_get_text(1), nullptr);
    EXPECT_FALSE(CLIPBOARD_write_text(2, "x", true));
    ASSERT_TRUE(CLIPBOARD_write_text(1, "x", true));
    EXPECT_FALSE(CLIPBOARD_check(2));
    EXPECT_EQ(CLIPBOARD_get_text(2), nullptr);
}

class FixedStore : public Vosk::Clipboard::IClipboardStore
{
public:
    Vosk::UString GetText() const override { return text; }
    void SetText(const Vosk::UString& t) override { text = t; }
    Vosk::UString text = "from the system";
};

TEST(HostClipboard, InstalledStoreReplacesTheMemoryStore)
{
    // Written first, so that it can be found unchanged once the installed store is gone.
    ASSERT_TRUE(CLIPBOARD_write_text(1, "kept in memory", true));
    FixedStore store;
    Vosk::Clipboard::SetClipboardStore(&store);
    EXPECT_EQ(TakeText(CLIPBOARD_get_text(1)), "from the system");
    CLIPBOARD_write_text(1, "to the system", true);
    EXPECT_EQ(store.text, Vosk::UString("to the system"));
    // The store is a local object and has to be withdrawn before it is destroyed.
    Vosk::Clipboard::SetClipboardStore(nullptr);
    EXPECT_EQ(TakeText(CLIPBOARD_get_text(1)), "kept in memory");
}

} // namespace
