/*
 * Passes the display code's text conversions, in both directions, to the shared charset functions.
 */
#include "charset.h"

#include "platform/charset.h"

namespace platform::display {

std::string Cp1252ToUtf8(std::string_view text) { return charset::Cp1252ToUtf8(text); }

std::string Utf8ToCp1252(std::string_view text) { return charset::Utf8ToCp1252(text); }

}  // namespace platform::display
