#include "identifiers.h"

#include <cerrno>
#include <cstdlib>

namespace dlgedit {

bool IdFromText(const std::map<std::string, uint32_t>& names, const rc::DialogControlSource* current,
                const std::string& written, uint16_t& id, std::string& name) {
  std::string text = written;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(text.begin());
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  name.clear();
  if (text.empty()) return false;
  // The name the control has, also one the script itself defines.
  if (current && !current->idName.empty() && text == current->idName) {
    id = current->id;
    name = text;
    return true;
  }
  if (const auto known = names.find(text); known != names.end()) {
    // Negative values (-1) wrap into 16 bits as the compiler takes them.
    if (known->second > 0xFFFF && known->second < 0xFFFF8000u) return false;
    id = static_cast<uint16_t>(known->second);
    name = text;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 0);
  if (*end || errno || value < -32768 || value > 0xFFFF) return false;
  id = static_cast<uint16_t>(value);
  return true;
}

}  // namespace dlgedit
