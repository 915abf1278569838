// Input events as short lines ("down L 10,20 [L]") so a test compares a
// whole sequence at once and a failure shows what arrived.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace display_test {

std::string Describe(const platform::InputEvent& e);

// Takes every due event off the display, described.
std::vector<std::string> Drain(platform::Display& display);

}  // namespace display_test
