#pragma once
// Reporting broken assumptions through the host's assertion facility. Both macros evaluate to
// whether the code may go on as intended, so that callers can write
//     if (!WYSIWYG_ALWAYS(browser != nullptr)) return;
// The report names the source file relative to the source tree, the line and the expression.

#include "vosk/Error.hxx"

#define WYSIWYG_ALWAYS_TEXT(condition, text)                                                                 \
    ((condition) ? true                                                                                      \
                 : (ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s", text), false))
#define WYSIWYG_NEVER_TEXT(condition, text)                                                                  \
    ((condition) ? (ERROR_assertion_failed(__FILE__, __LINE__, "Never condition true: %s", text), false)     \
                 : true)

#define WYSIWYG_ALWAYS(condition) WYSIWYG_ALWAYS_TEXT(condition, #condition)
#define WYSIWYG_NEVER(condition) WYSIWYG_NEVER_TEXT(condition, #condition)
