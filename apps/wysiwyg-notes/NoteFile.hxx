#pragma once
// A note's file: one application-text line per line, UTF-8.

#include <string>
#include <vector>

namespace wysiwyg_notes
{

// Reads the file's lines (a final line feed ends the last line; a carriage return before a line
// feed is dropped). False, with why, when the file cannot be read or is not UTF-8: such a text
// would not come back as it was.
bool ReadNote(const std::string& path, std::vector<std::string>& lines, std::string& why);
// Writes every line followed by a line feed; false, with why, when the file cannot be written.
bool WriteNote(const std::string& path, const std::vector<std::string>& lines, std::string& why);

} // namespace wysiwyg_notes
