// Paths as DOS programs write them, made whole: the drive and the current
// directory of that drive filled in. Shared by the dosdir_*.cpp files.
#pragma once

#include <optional>
#include <string>

namespace platform::dosdir {

// 0 = A:.
int CurrentDriveIndex();
// "X:\..." for any DOS path ("\A", "D:B", "C"); host paths stay as they are.
std::string AbsoluteDos(const char* path);
// The host path of a DOS or host path; nullopt for an unknown drive.
std::optional<std::string> HostOf(const char* path);

}  // namespace platform::dosdir
