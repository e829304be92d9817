#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMacroRecordingEventHandler.hxx"

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

#include <string>

namespace Vosk::AnnotUI
{

namespace
{

using BrowserInterop::Infrastructure::Interop::DataContract;

// The event's data: the record's name and its fields as a JSON text of their own.
class MacroData : public DataContract
{
public:
    std::string name;
    // Stays unparsed here because its fields depend on the name, which is known only after the
    // outer pass.
    std::string macroJsonData;

protected:
    void RegisterFields() override
    {
        RegisterField("name", name);
        RegisterField("macroJsonData", macroJsonData);
    }
};

class KeyboardMacroData : public DataContract
{
public:
    int keyCode = 0;
    std::string keyName;
    bool shiftKey = false, ctrlKey = false, altKey = false, capsLock = false, numLock = false;

protected:
    void RegisterFields() override
    {
        RegisterField("keyCode", keyCode);
        RegisterField("keyName", keyName);
        RegisterField("shiftKey", shiftKey);
        RegisterField("ctrlKey", ctrlKey);
        RegisterField("altKey", altKey);
        RegisterField("capsLock", capsLock);
        RegisterField("numLock", numLock);
    }
};

class SelectionMacroData : public DataContract
{
public:
    std::string selectionType;
    int anchorLine = 0, offsetInAnchorLine = 0, focusLine = 0, offsetInFocusLine = 0;

protected:
    void RegisterFields() override
    {
        RegisterField("selectionType", selectionType);
        RegisterField("anchorLine", anchorLine);
        RegisterField("offsetInAnchorLine", offsetInAnchorLine);
        RegisterField("focusLine", focusLine);
        RegisterField("offsetInFocusLine", offsetInFocusLine);
    }
};

} // namespace

bool WYSIWYGMacroRecordingEventHandler::ProcessEvent()
{
    WYSIWYGTextMacroHandler* handler = Block().GetMacroHandler();
    if (!handler)
        return true;
    MacroData data;
    data.FromJsonString(m_eventData.view());
    if (data.name == "SELECTION")
    {
        SelectionMacroData selection;
        selection.FromJsonString(data.macroJsonData);
        handler->RecordSelection(selection.anchorLine, selection.offsetInAnchorLine, selection.focusLine,
                                 selection.offsetInFocusLine, UString(selection.selectionType));
    }
    else if (data.name == "KEYBOARD")
    {
        KeyboardMacroData key;
        key.FromJsonString(data.macroJsonData);
        handler->RecordKeyboard(key.keyCode, key.shiftKey, key.ctrlKey, key.altKey, key.capsLock, key.numLock,
                                UString(key.keyName));
    }
    return true;
}

} // namespace Vosk::AnnotUI
