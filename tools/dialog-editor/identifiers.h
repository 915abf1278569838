// A control identifier as the user writes it in a style dialog.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "compiler.h"

namespace dlgedit {

// A number (decimal, 0x hexadecimal, -1 for "none"), a name the script's
// headers define (`names`), or the name `current` already has. On success
// `id` is the identifier and `name` the name written (empty for a number).
bool IdFromText(const std::map<std::string, uint32_t>& names, const rc::DialogControlSource* current,
                const std::string& text, uint16_t& id, std::string& name);

}  // namespace dlgedit
