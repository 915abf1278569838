// File names at the border with the host: host names are UTF-8, the
// programs' are Windows-1252. A host name with a character Windows-1252
// has no form for is shown with '_' in its place ('?' would read as a
// wildcard); looking a shown name up in its folder finds the host name
// again, so such a file still opens when picked from a list.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)

namespace platform::names {

// The name a program sees for a host name (one component or a whole path).
std::string Shown(std::string_view hostName);
// The host form of a program's name for something that may not exist yet.
std::string HostForm(std::string_view programName);
// The entry of `folder` a program's name stands for: the host name whose
// shown form equals it ignoring case, an exact match first.
std::optional<std::string> FindEntry(const std::filesystem::path& folder, std::string_view programName);

}  // namespace platform::names

#pragma GCC visibility pop
