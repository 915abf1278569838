// The names a resource script may use without defining them: window,
// dialog and control styles, dialog results and virtual keys, with the
// values the programs were written against. The window layer's headers
// define the same values; a test holds the two to each other.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rc {

struct Symbol {
  std::string_view name;
  uint32_t value;
};

// Styles and results; virtual keys come from the layer's key table.
std::span<const Symbol> StyleSymbols();
std::optional<uint32_t> BuiltinSymbol(std::string_view name);

}  // namespace rc
