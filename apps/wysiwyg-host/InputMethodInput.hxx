#pragma once
// Input-method events for the shell: an engine's composition (preedit) and commit, delivered to the
// focused widget as a QInputMethodEvent, as input methods on Linux deliver them.

#include "KeyInput.hxx"

#include <QString>
#include <optional>

namespace wysiwyg_host
{

// One QInputMethodEvent: the commit (when given) and the composition shown afterwards; an absent or
// empty preedit ends the composition.
void SendInputMethodEvent(QWidget* fallback, const std::optional<QString>& commit,
                          const std::optional<QString>& preedit);
// The release of a key without its press: engines consume the press and let the release through.
void ReleaseKey(QWidget* fallback, const KeyStroke& stroke);

} // namespace wysiwyg_host
