#pragma once
// The host's test-report printer: what automated dialog tests compare. Structures and parameters are
// written one per line, indented by two spaces per open structure, so that a report is readable and
// the same content always gives the same text:
//
//   BEGIN WYSIWYG Validation
//     Display Text = "abc"
//     Bold = true
//     Scale Factor = 1.000 (tolerance 0.001)
//   END WYSIWYG Validation
//
// Strings are quoted; quotes, backslashes, control and invisible characters are written as escapes
// (\", \\, \n, \xNN, \u200B). The print type is the host's: 1 for structures, 2 for parameters.

#include <string>

void JAM_test_print_struct_start(const char* label, int printType);
// Ends the innermost open structure; the label repeats the one it was started with.
void JAM_test_print_struct_end(const char* label, int printType);
void JAM_test_print_param_string(const char* value, const char* label, int printType);
void JAM_test_print_param_int(int value, const char* label, int printType);
void JAM_test_print_param_logical(bool value, const char* label, int printType);
// With useTolerance the value is compared within the tolerance: it is written rounded to the
// tolerance's decimals, followed by the tolerance. Otherwise it is written in full.
void JAM_test_print_param_double(double value, const char* label, int printType, double tolerance,
                                 bool useTolerance);

namespace Vosk::TestReport
{

// Everything printed since the last clear.
const std::string& Text();
// Forgets the printed text and any open structures.
void Clear();
// Also appends every printed line to the file at path (an empty path stops that); false when the
// file cannot be opened. The environment variable VOSK_TEST_REPORT names such a file at first use.
bool SetFile(const std::string& path);

} // namespace Vosk::TestReport
