// Windows-1252, the programs' 8-bit character set, to and from the host's
// UTF-8 (window titles out, typed text in).
#pragma once

#include <string>
#include <string_view>

namespace platform::display {

// Every byte has a code point; the five codes Windows-1252 leaves unused
// pass through as the C1 controls of the same number.
std::string Cp1252ToUtf8(std::string_view text);
// Characters Windows-1252 cannot hold and malformed sequences are dropped.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform::display
