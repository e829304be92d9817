#pragma once
// The WYSIWYG annotation-text editor block of the host's dialog framework.
//
// The block keeps the host's application text twice: the committed copy (what the host and the
// builder property see) and the uncommitted copy (what the page last reported while the user
// edits). Losing keyboard focus commits. Undoable attributes are written only after the object
// model has logged the block.

#include "vosk/Interop.hxx"
#include "vosk/OM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/UString.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSpellChecker.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorInterfaces.hxx"

#include <cstdint>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

namespace Vosk::UIComp::HostInterop
{
class UicompWebApp;
}
namespace Vosk::UITools
{
class IWebBrowser;
class WebEventService;
} // namespace Vosk::UITools

namespace Vosk::AnnotUI
{

class WYSIWYGContextMenuData;
class WYSIWYGTextEditorWebService;
class WYSIWYGTextMacroHandler;

// A process-wide flag the host application keeps for itself; the library never reads it.
class WYSIWYGTextEditorUtils
{
public:
    static bool IsWYSIWYGTextEditorActivated();
    static void SetWYSIWYGTextEditorActivated(bool activated);
};

class UICompWYSIWYGTextEditor : public UICOMP_widget,
                                public UI::Comp::IDialogValidator,
                                public UITools::IWebEventObserver,
                                public UITools::IWebBrowserObserver
{
public:
    static constexpr const char* kClassName = "Vosk::AnnotUI::UICompWYSIWYGTextEditor";
    static constexpr const char* kParentClassName = "Vosk::UICOMP_widget";

    enum PresentationStyle : std::int32_t
    {
        KeyIn = 0,
        Wide = 1,
        Multiline = 2
    };

    // The block's non-undoable attributes. The holder owns the two services and the macro handler,
    // made on bring-up; the block's teardown releases them in its order (the holder only when the
    // teardown did not run).
    class UICompWYSIWYGTextEditor_NU : public UICOMP_widget::UICOMP_widget_NU
    {
    public:
        UICompWYSIWYGTextEditor_NU();
        ~UICompWYSIWYGTextEditor_NU() override;
        UICompWYSIWYGTextEditor_NU(const UICompWYSIWYGTextEditor_NU&) = delete;
        UICompWYSIWYGTextEditor_NU& operator=(const UICompWYSIWYGTextEditor_NU&) = delete;

        std::unique_ptr<WYSIWYGTextEditorWebService> m_wysiwygTextEditorWebService;
        std::unique_ptr<UITools::WebEventService> m_webEventService;
        TextFormatOptions m_textFormatOptions;
        std::unique_ptr<WYSIWYGTextMacroHandler> m_macroHandler;
        // The page's edit history as its last report gave it, and whether the page handles the
        // editing keys itself.
        bool m_canUndo = false;
        bool m_canRedo = false;
        bool m_editingKeysInEditor = false;
        // Spelling: whether the page's text is checked, in which languages, the words "Ignore"
        // took for this block, and the host's checker (borrowed).
        bool m_spellCheck = false;
        std::vector<UString> m_spellCheckLanguages;
        std::set<std::string> m_ignoredSpellingWords;
        IWYSIWYGSpellChecker* m_spellChecker = nullptr;
    };

    // The registered class id (0 until the library is loaded).
    static OM::ClassId GetClassIdentifier();
    // Constructs a block in memory the object model provides.
    static OM::Object* CreateUICompWYSIWYGTextEditorCallback(void* memory);
    static std::size_t SizeOfUICompWYSIWYGTextEditor();

    static OM::AttributeId m_webAppAttId, m_wysiwygTextEditorWebServiceAttId, m_presentationStyleAttId,
        m_keystrokeObserverAttId, m_presentationWidthAttId, m_presentationHeightAttId, m_applicationTextAttId,
        m_uncommittedApplicationTextAttId, m_isChangedAttId, m_htmlStringAttId, m_htmlGeneratorAttId,
        m_cursorPositionObserverAttId, m_fractionProcessorAttId, m_webEventServiceAttId,
        m_contextMenuSourceAttId, m_balloonToolTipSourceAttId, m_applicationTextValidatorAttId,
        m_clipboardTextProcessorAttId, m_mouseUpEventObserverAttId, m_textFormatOptionsAttId,
        m_resetZoomAttId, m_macroHandlerAttId, m_selectAllInCreateAttId;

    ~UICompWYSIWYGTextEditor() override;

    // --- application text, committed ------------------------------------------------------
    // Reads the builder first; never empty (one empty line when there is no text, which is then
    // also written back to the builder).
    std::vector<UString> GetApplicationText();
    // The same lines as a null-terminated array of host-allocated copies; the caller owns both.
    void GetApplicationText(int* numLines, TEXT_s*** applicationText);
    UString GetSingleLineApplicationText();
    // Replaces both copies, writes the builder, regenerates the page HTML and sends it to the page.
    // Lines holding a NUL character are refused (reported, nothing changes): see FindLineWithNul.
    void SetApplicationText(const std::vector<UString>& lines);
    void SetApplicationText(const TEXT_s** applicationText);
    // SetApplicationText with the one line, unless text is empty (then nothing changes).
    void SetSingleApplicationText(const UString& text);

    // The index of the first line holding a NUL character, or -1. Annotation text cannot hold one:
    // the host's text-array form and its journal end a text there, the page's HTML drops it, and no
    // font letters it. Such text is refused where it enters the block, never cut.
    static int FindLineWithNul(const std::vector<UString>& lines);

    // --- application text, uncommitted ----------------------------------------------------
    // The lines as the page last reported them (one empty line when there are none).
    std::vector<UString> GetUncommittedApplicationText() const;
    void GetUncommittedApplicationText(int* numLines, TEXT_s*** applicationText) const;

    UString GetHtmlString() const;
    TextFormatOptions GetTextFormatOptions() const;

    // --- extension interfaces (borrowed; null removes) ------------------------------------
    IWYSIWYGHtmlGenerator* GetHtmlGenerator() const { return m_htmlGenerator; }
    void SetHtmlGenerator(IWYSIWYGHtmlGenerator* generator);
    IWYSIWYGCursorPositionObserver* GetCursorPositionObserver() const { return m_cursorPositionObserver; }
    void SetCursorPositionObserver(IWYSIWYGCursorPositionObserver* observer);
    IWYSIWYGBalloonToolTipSource* GetBalloonToolTipSource() const { return m_balloonToolTipSource; }
    void SetBalloonToolTipSource(IWYSIWYGBalloonToolTipSource* source);
    IWYSIWYGContextMenuSource* GetContextMenuSource() const { return m_contextMenuSource; }
    void SetContextMenuSource(IWYSIWYGContextMenuSource* source);
    IWYSIWYGApplicationTextValidator* GetApplicationTextValidator() const
    {
        return m_applicationTextValidator;
    }
    void SetApplicationTextValidator(IWYSIWYGApplicationTextValidator* validator);
    IWYSIWYGFractionProcessor* GetFractionProcessor() const { return m_fractionProcessor; }
    void SetFractionProcessor(IWYSIWYGFractionProcessor* processor);
    IWYSIWYGClipboardTextProcessor* GetClipboardTextProcessor() const { return m_clipboardTextProcessor; }
    void SetClipboardTextProcessor(IWYSIWYGClipboardTextProcessor* processor);
    IWYSIWYGMouseUpEventObserver* GetMouseUpEventObserver() const { return m_mouseUpEventObserver; }
    void SetMouseUpEventObserver(IWYSIWYGMouseUpEventObserver* observer);
    UIFWHelper::IKeystrokeObserver* GetKeystrokeObserver() const { return m_keystrokeObserver; }
    void SetKeystrokeObserver(UIFWHelper::IKeystrokeObserver* observer);

    // The name a screen reader gives the editor's text box, as the dialog labels the block ("Note
    // text"): sent to the page now and every time it has loaded. Empty (the default): no name.
    const UString& GetAccessibleName() const { return m_accessibleName; }
    void SetAccessibleName(const UString& name);

    bool GetSelectAllInCreate() const { return m_selectAllInCreate; }
    void SetSelectAllInCreate(bool selectAll);
    WYSIWYGTextMacroHandler* GetMacroHandler() const;

    // True when the dialog edits an existing object (command -> component -> edit state).
    bool IsInEdit() const;

    // --- page operations: each sends one command to the page when the view has a browser ----
    void Copy();
    void Cut();
    void Delete();
    void Paste();
    void SelectAll();
    // The page's edit history: each edit of the user's is one step. Undo and Redo send the command
    // (the page then reports its text as after any edit); CanUndo and CanRedo answer what the page's
    // last report said (false before the first, and after the host set a text).
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Whether the page handles Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Ctrl+Left/Right, Ctrl+Home/End (each
    // with Shift) and Ctrl+Backspace/Delete itself, or reports them to the host as accelerators (false,
    // the default). Kept for a page loaded again. The dialog property "EditingKeysInEditor" (logical)
    // is the same switch.
    void SetEditingKeysInEditor(bool inEditor);
    bool GetEditingKeysInEditor() const;
    // Spelling (off by default: the page sets its text box's spellcheck off and the browser is
    // asked for nothing). On, the page lets the engine mark misspelled words as the user types, the
    // browser is given the languages (tags such as "en-US"; the engine's dictionaries are the
    // browser's profile's, shared by every view of the process), and a right click on a word the
    // checker finds misspelled puts its corrections (at most five), "Ignore" and "Add to
    // dictionary" first in the context menu. Kept for a page loaded again. The dialog properties
    // "SpellCheck" (logical) and "SpellCheckLanguages" (texts) are the same switches.
    void SetSpellCheck(bool check);
    bool GetSpellCheck() const;
    void SetSpellCheckLanguages(const std::vector<UString>& languages);
    std::vector<UString> GetSpellCheckLanguages() const;
    // The host's spelling checker (borrowed; null removes): without one the menu offers nothing.
    void SetSpellChecker(IWYSIWYGSpellChecker* checker);
    IWYSIWYGSpellChecker* GetSpellChecker() const;
    // Replaces the word the last right click was on with the replacement, keeping the formats of
    // its characters, as one edit the page reports (and its history undoes at once); nothing when
    // the page no longer holds that word there.
    void ReplaceSpellingWord(const UString& word, const UString& replacement);
    // Takes the word as spelled correctly in this block from now on.
    void IgnoreSpellingWord(const UString& word);
    bool IsSpellingWordIgnored(const UString& word) const;
    // Hands the word to the checker's personal word list.
    void AddSpellingWordToDictionary(const UString& word);
    void UpdateDisplay();
    // Applies a fraction style at the caret. Answers true, also without a browser.
    bool ApplyFraction(Annot::FractionType type);
    // Insert the lines' HTML at the caret, wrap the selection in the lines' format elements, or
    // paste the lines' HTML; nothing is sent when the HTML generator gives no text (or is absent).
    void InsertAtCursorPosition(const std::vector<UString>& lines);
    void InsertAroundCursorPosition(const std::vector<UString>& lines);
    void PasteHtml(const std::vector<UString>& lines);
    // Keeps the options (also without a browser) and applies them to the page.
    void SetTextFormatOptions(const TextFormatOptions& options);
    // The native window of the browser's dialog item, or null.
    void* GetNativeWindow() const;
    // The block's browser component: the web-app child that init makes and that shows the page (owned
    // by the component tree), or null before init. A host gives it its browser before the dialog's
    // post-constructor brings the block up.
    UIComp::HostInterop::UicompWebApp* GetBrowserComponent() const { return m_webApp; }

    // --- object model and dialog framework ------------------------------------------------
    OM::Object* GetBaseOMObject() override { return this; }
    const OM::Object* GetBaseOMObject() const override { return this; }
    // Answers the block's dialog validator for "Vosk::UI::Comp::IDialogValidator"; everything
    // else goes to the component base.
    OM::IBaseOMInterface* GetInterfaceByName(const char* name) override;
    OM::IBaseOMInterface* GetInterfaceByTypeInfo(const std::type_info& type) override;

    // Builds the block's component tree, which creates the web-app child (the browser view).
    void init(OM::MethodicObject* builder) override;

    // --- dialog properties ----------------------------------------------------------------
    // Reports "PresentationStyle", "Width", "Height", "ResizeHeightWithDialog",
    // "SingleLineValue", "MultiLineValue", "ResetZoom", "EditingKeysInEditor", "SpellCheck" and
    // "SpellCheckLanguages" after the widget's own
    // properties; properties that do not apply to the current style carry mask 4.
    void ask_properties(Property::List* list) override;
    // Applies one of the block's properties (a null value does nothing).
    void set_property(const Property::Value* value) override;
    // Gives a new block the host's default text settings and its view its default layout.
    void set_default_configuration() override;

    // --- dialog validator -----------------------------------------------------------------
    bool HasCustomValidation() const override { return true; }
    void PrintCustomValidation() override;

    // --- lifecycle ------------------------------------------------------------------------
    // Brings the browser view up once the dialog is built: layout, zoom, the browser observer,
    // the HTML string, the web services, the page, select-all in create mode, the macro handler.
    // Without a browser it stops after the zoom.
    void dialog_post_constructor(DLG_cb_data_s* data) override;
    // Gives the page keyboard focus, or takes it away.
    void keyboard_focus(bool focus) override;
    // Focus of the web-app child moves the page's focus; its loss commits the text. The block's
    // parent is told about the block.
    void keyboard_focus_notify(OM::Object* object, bool focus) override;
    // The page shows the committed text again.
    void on_hijack() override;
    // Releases the web services and the macro handler and stops observing the browser, then
    // destroys the component tree. Safe to call again.
    void cascade_destroy() override;
    void destroy() override;
    // Regenerates the HTML string and sends it to the page, selecting everything when the dialog
    // creates a new object.
    void PopulateHtmlTemporary();

    // --- browser and web event observers --------------------------------------------------
    // 1: the browser's own menu is blocked; 2: the text settings are sent again; 4: the browser goes
    // away, the block stops observing it and releases its web application.
    void OnWebBrowserEvent(UITools::WebBrowserEvents::Event* evt) override;
    // The page's context-menu and tooltip requests. The menu holds the context-menu source's items
    // and a separator (only with a source), after the spelling items of a misspelled word (its
    // corrections, "Ignore", "Add to dictionary" and a separator: only with spelling on and a
    // checker), then Undo, Redo, a separator, Cut, Copy, Paste, Delete, a
    // separator and Select All, each with its own copy of the page's record. The tooltip is filled by the
    // tooltip source (nothing without one).
    void OnCreateContextMenu(Gateway::MFW::IMenu* menu, const UString& menuType,
                             const UString& contextId) override;
    void OnGetBalloontipData(UITools::IToolTip* tooltip, const UString& tooltipType,
                             const UString& contextId) override;

protected:
    UICompWYSIWYGTextEditor(int a, void* b);

private:
    friend class WYSIWYGEventHandler;
    friend class WYSIWYGTextMacroHandler;
    friend class WYSIWYGBaseAction;
    friend class UICompWYSIWYGTextEditorTestPeer;

    UICompWYSIWYGTextEditor();
    static std::vector<OM::AttributeDescriptor> AttributeDescriptors();
    static OM::ClassRegistrant s_classRegistrant;

    bool IsMultiline() const { return m_presentationStyle == Multiline; }
    // Gives the browser the languages (spelling on) and the page the switch.
    void ConfigureSpellCheckInBrowser();
    // The spelling items of the right-clicked word, and their separator, when the checker finds it
    // misspelled.
    void AddSpellingItems(Gateway::MFW::IMenu* menu, const WYSIWYGContextMenuData& data);
    // Logs the block for undo before an undoable attribute is written.
    void LogForUndo();

    int GetNumLinesApplicationText() const;
    UString GetIthLineApplicationText(int i) const;
    void SetIthLineApplicationText(int i, const UString& line);
    void SetNumLinesApplicationText(int n);
    const OM::Utf8StringVla& GetApplicationTextRange() const { return m_applicationText; }

    void SetUncommittedApplicationText(const std::vector<UString>& lines);
    int GetNumLinesUncommittedApplicationText() const;
    UString GetIthLineUncommittedApplicationText(int i) const;
    void SetIthLineUncommittedApplicationText(int i, const UString& line);
    void SetNumLinesUncommittedApplicationText(int n);
    const OM::Utf8StringVla& GetUncommittedApplicationTextRange() const
    {
        return m_uncommittedApplicationText;
    }

    bool IsChanged() const { return m_isChanged; }
    void SetIsChanged(bool changed);
    void CommitText();
    void SetHtmlString(const UString& html);
    void UpdateApplicationTextFromBuilder();
    void UpdateApplicationTextOnBuilder();

    // Regenerates m_htmlString from the application text (the host's generator, else the lines
    // each followed by "<br>"); an empty result keeps the previous string.
    void UpdateHtmlFromApplicationText();
    // Sends m_htmlString to the page.
    void PopulateHtmlToBrowser();
    // Keeps the page's edit history state from one of its reports.
    void SetEditHistoryState(bool canUndo, bool canRedo);
    // Sends html to the page (when there is a browser and html is not empty), then stores it as
    // m_htmlString.
    void SetBodyInnerHtml(const UString& html, bool selectAll);

    PresentationStyle GetPresentationStyle() const
    {
        return static_cast<PresentationStyle>(m_presentationStyle);
    }
    void SetPresentationStyle(PresentationStyle style);
    int GetPresentationWidth() const { return m_presentationWidth; }
    void SetPresentationWidth(int width);
    int GetPresentationHeight() const { return m_presentationHeight; }
    void SetPresentationHeight(int height);
    bool GetResetZoom() const { return m_resetZoom; }
    void SetResetZoom(bool reset);

    void implement_init(OM::MethodicObject* builder);
    void implement_ask_properties(Property::List* list);
    void implement_set_property(const Property::Value* value);
    void ConfigurePresentationStyle();
    void ConfigurePresentationWidth();
    void ConfigurePresentationHeight();
    void ConfigureForResizeHeightWithDialog(bool resize);
    void ConfigureValueProperty(const Property::Value* value);

    UICompWYSIWYGTextEditor_NU* Get_UICompWYSIWYGTextEditor_NU() const;
    WYSIWYGTextEditorWebService* GetWYSIWYGTextEditorWebService() const;
    // The setters take the object over; the one they replace is destroyed.
    void SetWYSIWYGTextEditorWebService(std::unique_ptr<WYSIWYGTextEditorWebService> service);
    UITools::WebEventService* GetWebEventService() const;
    void SetWebEventService(std::unique_ptr<UITools::WebEventService> service);
    void SetMacroHandler(std::unique_ptr<WYSIWYGTextMacroHandler> handler);
    void SetTextFormatOptionsInternal(const TextFormatOptions& options);
    // The view's browser, or null when there is no view or no browser.
    UITools::IWebBrowser* GetViewBrowser() const;

    void implement_keyboard_focus(bool focus);
    void implement_keyboard_focus_notify(OM::Object* object, bool focus);
    void implement_destroy();
    // In a GWIF layout the single-line styles give the dialog the base width 55.
    void ConfigureForGwifLayout();
    // Chooses the zoom key (edit mode, or the component) and resets the level when due.
    void HandleZoom();
    // Creates and registers the hosting service and the web event service.
    void RegisterWebServices();
    void SetFocus(bool focus);
    // The view lost the keyboard focus: the page is blurred and the text committed, and committed
    // again once the page has run the blur if it reported an edit meanwhile.
    void LoseFocus();
    void InitMacroHandler();
    UString GetMacroIdentifier() const;
    // The macro part of a context menu: a replay waiting for the menu goes on, and the menu is
    // recorded on the element of the request's element record, or on the document.
    void RecordContextMenuForMacro(const WYSIWYGContextMenuData& data);
    // Stops observing the browser; with removeWebApp also releases the web application's interop.
    void DoCleanup(bool removeWebApp);

    // Undoable attributes; the object model restores them on undo.
    UIComp::HostInterop::UicompWebApp* m_webApp = nullptr; // child component, owned by the tree
    UIFWHelper::IKeystrokeObserver* m_keystrokeObserver = nullptr;
    OM::Utf8StringVla m_applicationText;
    OM::Utf8StringVla m_uncommittedApplicationText;
    OM::Utf8String* m_htmlString = nullptr; // owned, may be null
    IWYSIWYGHtmlGenerator* m_htmlGenerator = nullptr;
    IWYSIWYGCursorPositionObserver* m_cursorPositionObserver = nullptr;
    IWYSIWYGFractionProcessor* m_fractionProcessor = nullptr;
    IWYSIWYGContextMenuSource* m_contextMenuSource = nullptr;
    IWYSIWYGBalloonToolTipSource* m_balloonToolTipSource = nullptr;
    IWYSIWYGApplicationTextValidator* m_applicationTextValidator = nullptr;
    IWYSIWYGClipboardTextProcessor* m_clipboardTextProcessor = nullptr;
    IWYSIWYGMouseUpEventObserver* m_mouseUpEventObserver = nullptr;
    std::int32_t m_presentationStyle = KeyIn;
    std::int32_t m_presentationWidth = 0;
    std::int32_t m_presentationHeight = 0;
    bool m_isChanged = false;
    bool m_resetZoom = false;
    bool m_selectAllInCreate = false;
    UString m_accessibleName; // not an attribute: the host sets it for the dialog's life

    // Held weakly by completions of page commands that call back into the block: one that comes
    // after the block is gone does nothing.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace Vosk::AnnotUI
