// What the fuzz targets share: a private root folder for the layer, message
// boxes answered silently, and the input written as a file when the parser
// reads files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace morvelo::fuzz {

// The layer's root folder for this process (made and bound on first use,
// removed at exit), with drive_c/WINDOWS/SYSTEM in it and a PLATFORM.INI
// choosing the headless display and the null sound device. Message boxes are
// answered with their default button and not shown.
const std::string& Root();

// Writes the input to `name` inside Root() and returns its host path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

}  // namespace morvelo::fuzz
