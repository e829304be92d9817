#pragma once
// One dialog of the host shell: a window with the editor block bound to a builder property, its
// browser, and the running of script commands with their output.

#include "ShellScript.hxx"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Vosk::AnnotUI
{
class UICompWYSIWYGTextEditor;
}

namespace wysiwyg_host
{

struct ShellOptions
{
    std::vector<std::string> lines{""}; // the initial application text
    int style = 0;                      // KeyIn, Wide, Multiline
    bool edit = false;                  // the dialog edits an existing object
    bool headless = false;
    // Blocks in the dialog, each with its own view, dialog item and builder property ("Text",
    // "Text1", "Text2", ...); all start with the same text.
    int blocks = 1;
    // Attaches the host application's extension interfaces to the block before it gets its text;
    // none: the bare block.
    std::function<void(Vosk::AnnotUI::UICompWYSIWYGTextEditor&)> attachHost;
};

class ShellSession
{
public:
    explicit ShellSession(const ShellOptions& options);
    ~ShellSession();
    ShellSession(const ShellSession&) = delete;
    ShellSession& operator=(const ShellSession&) = delete;

    // Shows the window and waits until the page is up and settled; false (with why) when it is not.
    bool Start(std::string& why);
    // Runs one command and lets the page settle. Output lines go to out. False (with why) when the
    // command failed.
    bool Run(const ShellCommand& command, std::vector<nlohmann::json>& out, std::string& why);
    // Writes the macro journal of the run into the file from now on (before Start, so that it begins
    // with the block's text); false (with why) when the file cannot be written.
    bool StartRecording(const std::string& path, std::string& why);
    // Plays the journal file's records into the dialog, one at a time, letting the page settle after
    // each. Output: one line with what was handed over and what failed. False (with why) when the
    // file is not a readable journal or the page did not settle.
    bool Replay(const std::string& path, std::vector<nlohmann::json>& out, std::string& why);
    // Writes a picture of the window; false when it could not be written.
    bool Screenshot(const std::string& path, std::string& why);
    // What a prompt of a context-menu item (such as "Edit Reference...") gets: the answer of the
    // {"menu"} command that picked the item; without one the prompt is cancelled, except in a window
    // without a script, where the user is asked.
    std::optional<std::string> AnswerPrompt(const std::string& title, const std::string& value);
    // Runs the window until the user closes it.
    void RunInteractively();
    // The browser goes away, then the block: the dialog's end.
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace wysiwyg_host
