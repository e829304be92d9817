#include "EditorTestSupport.hxx"

#include <algorithm>
#include <functional>
#include <string_view>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// A host class that implements every interface and overrides none of their operations.
class HostWithoutOverrides : public IWYSIWYGHtmlGenerator,
                             public IWYSIWYGCursorPositionObserver,
                             public IWYSIWYGBalloonToolTipSource,
                             public IWYSIWYGContextMenuSource,
                             public IWYSIWYGApplicationTextValidator,
                             public IWYSIWYGFractionProcessor,
                             public IWYSIWYGClipboardTextProcessor,
                             public IWYSIWYGMouseUpEventObserver,
                             public Vosk::OM::Object
{
public:
    // The raised message names the class set here after "of class". The loop below therefore finds
    // IWYSIWYGHtmlGenerator in the message even for operations that belong to one of the other
    // interfaces.
    HostWithoutOverrides() { SetClassId(Vosk::OM::OM_ask_class_id("Vosk::AnnotUI::IWYSIWYGHtmlGenerator")); }
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
};

// Nothing is joined here: the one overridden generator operation ignores its lines and returns the
// stored answer. Any other generator operation called on this object would reach the interface's
// default and raise.
class JoiningGenerator : public IWYSIWYGHtmlGenerator, public Vosk::OM::Object
{
public:
    // Can be changed between two calls of SetApplicationText without setting the generator again.
    UString answer;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    UString GetBodyInnerHtml(const ApplicationTextLines&) const override { return answer; }
};

} // namespace

TEST(ExtensionInterfaces, EveryOperationNotOverriddenRaisesItsOwnMessage)
{
    HostWithoutOverrides host;
    const Lines lines{"a"};
    Lines mutableLines{"a"};
    TextFormatOptions options;
    UString svg;
    // The records are only passed on by reference; the default operations never read them.
    alignas(std::max_align_t) static unsigned char record[256] = {};
    const auto* element = reinterpret_cast<const WYSIWYGHtmlElementData*>(record);
    const auto* menuData = reinterpret_cast<const WYSIWYGContextMenuData*>(record);
    const auto* fraction = reinterpret_cast<const WYSIWYGFractionData*>(record);
    const auto* mouseUp = reinterpret_cast<const WYSIWYGMouseUpEventData*>(record);
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"IWYSIWYGHtmlGenerator::GetBodyInnerHtml",
         [&] { static_cast<IWYSIWYGHtmlGenerator&>(host).GetBodyInnerHtml(lines); }},
        {"IWYSIWYGHtmlGenerator::GetJsonFromApplicationText",
         [&] { host.GetJsonFromApplicationText(lines); }},
        {"IWYSIWYGHtmlGenerator::GetHtmlApplicationText", [&] { host.GetHtmlApplicationText(lines); }},
        {"IWYSIWYGHtmlGenerator::GetSvgFromApplicationText",
         [&] { host.GetSvgFromApplicationText("a", "b", options, svg); }},
        {"IWYSIWYGCursorPositionObserver::NotifyTextFormatting", [&] { host.NotifyTextFormatting(options); }},
        {"IWYSIWYGCursorPositionObserver::NotifyFractionState",
         [&] { host.NotifyFractionState(Vosk::Annot::FractionTypeFull, true); }},
        {"IWYSIWYGBalloonToolTipSource::GetTooltip", [&] { host.GetTooltip(*element, nullptr); }},
        {"IWYSIWYGContextMenuSource::GetContextMenu",
         [&] { host.GetContextMenu(nullptr, *menuData, nullptr); }},
        {"IWYSIWYGApplicationTextValidator::IsValidText", [&] { host.IsValidText(lines); }},
        {"IWYSIWYGApplicationTextValidator::IsSupportedText", [&] { host.IsSupportedText(lines); }},
        {"IWYSIWYGFractionProcessor::GetFractionHtml", [&] { host.GetFractionHtml(*fraction); }},
        {"IWYSIWYGFractionProcessor::SetFractionAvailability", [&] { host.SetFractionAvailability(true); }},
        {"IWYSIWYGFractionProcessor::NotifySelectedFraction", [&] { host.NotifySelectedFraction("1/2"); }},
        {"IWYSIWYGClipboardTextProcessor::PrepareForCopy", [&] { host.PrepareForCopy(mutableLines); }},
        {"IWYSIWYGClipboardTextProcessor::PrepareForPaste", [&] { host.PrepareForPaste(mutableLines); }},
        {"IWYSIWYGMouseUpEventObserver::OnWYSIWYGMouseUpEvent",
         [&] { host.OnWYSIWYGMouseUpEvent(*mouseUp); }},
    };
    for (const auto& [operation, call] : calls)
    {
        SCOPED_TRACE(operation);
        try
        {
            call();
            ADD_FAILURE() << "the default operation returned";
        }
        catch (const Vosk::Error::HostError& e)
        {
            const std::string message = e.what();
            EXPECT_EQ(e.Code(), 580203);
            const std::string start = "Attempt to invoke abstract method " + operation + " on &";
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            // The object's address as the C library prints a pointer: hexadecimal, after 0x on most
            // systems and without it on Windows.
            std::string_view address =
                std::string_view(message).substr(std::min(start.size(), message.size()));
            if (address.starts_with("0x"))
                address.remove_prefix(2);
            const std::size_t digits = address.find_first_not_of("0123456789abcdefABCDEF");
            EXPECT_TRUE(digits != 0 && digits != std::string_view::npos &&
                        address.substr(digits).starts_with(" of class "))
                << message;
            EXPECT_NE(message.find(" of class Vosk::AnnotUI::IWYSIWYGHtmlGenerator"), std::string::npos)
                << message;
        }
    }
}

TEST_F(EditorTest, HtmlComesFromTheGeneratorAndAnEmptyAnswerKeepsThePreviousHtml)
{
    // A local object, while the editor belongs to the fixture. The later SetHtmlGenerator(nullptr)
    // takes the pointer back before the generator goes out of scope.
    JoiningGenerator generator;
    generator.answer = "<span>generated</span>";
    editor->SetHtmlGenerator(&generator);
    editor->SetApplicationText(Lines{"a", "b"});
    EXPECT_EQ(editor->GetHtmlString(), UString("<span>generated</span>"));

    generator.answer = "";
    editor->SetApplicationText(Lines{"c"});
    EXPECT_EQ(editor->GetHtmlString(), UString("<span>generated</span>"));

    // With no generator the editor builds the HTML itself and ends each line with a break, so "a"
    // and "b" give "a<br>b<br>". The same two lines gave the generator's span above.
    editor->SetHtmlGenerator(nullptr);
    editor->SetApplicationText(Lines{"a", "b"});
    EXPECT_EQ(editor->GetHtmlString(), UString("a<br>b<br>")) << "without a generator the lines are joined";
}

TEST_F(EditorTest, InterfaceSettersLogForUndoAndStoreThePointer)
{
    JoiningGenerator generator;
    // Taken before the setter, so that undoing to the mark covers the change of the pointer.
    const auto mark = Vosk::OM::OM_set_undo_mark();
    editor->SetHtmlGenerator(&generator);
    EXPECT_EQ(editor->GetHtmlGenerator(), &generator);
    // Brings back the earlier null, which is possible only if the setter logged the old value. It
    // also leaves the editor without a pointer to the local generator.
    Vosk::OM::OM_undo_to_mark(mark);
    EXPECT_EQ(editor->GetHtmlGenerator(), nullptr);
}

TEST_F(EditorTest, AnswersOnlyTheDialogValidatorByNameAndType)
{
    // The cast gives the address of the validator part of the editor, which can differ from the
    // address of the editor itself. The lookups by name and by type must both return this adjusted
    // address.
    auto* validator = static_cast<Vosk::UI::Comp::IDialogValidator*>(editor);
    EXPECT_EQ(editor->GetInterfaceByName("Vosk::UI::Comp::IDialogValidator"), validator);
    EXPECT_EQ(editor->GetInterfaceByTypeInfo(typeid(Vosk::UI::Comp::IDialogValidator)), validator);
    // Names are compared exactly: a lower-case spelling, another interface's name, an empty string
    // and an unknown word all give null.
    for (const char* other :
         {"vosk::ui::comp::idialogvalidator", "Vosk::AnnotUI::IWYSIWYGHtmlGenerator", "", "X"})
        EXPECT_EQ(editor->GetInterfaceByName(other), nullptr) << other;
    EXPECT_EQ(editor->GetInterfaceByName(nullptr), nullptr);
    EXPECT_EQ(editor->GetInterfaceByTypeInfo(typeid(IWYSIWYGHtmlGenerator)), nullptr);
    EXPECT_TRUE(validator->HasCustomValidation());
    EXPECT_EQ(validator->GetBaseOMObject(), editor);
}
