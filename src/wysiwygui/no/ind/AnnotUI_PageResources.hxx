#pragma once
// The editor page's resource files (page/), embedded into the library at build time.

#include <span>
#include <string_view>

namespace Vosk::AnnotUI::PageResources
{

struct Resource
{
    std::string_view path; // relative to page/, with '/' separators, e.g. "modules/Error.js"
    std::string_view text; // the file's bytes
};

// Every embedded file, ordered by path.
std::span<const Resource> All();

// The text of page/<path>, or an empty view when the build embedded no such file.
std::string_view Find(std::string_view path);

} // namespace Vosk::AnnotUI::PageResources
