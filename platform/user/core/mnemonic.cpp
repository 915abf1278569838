// The mnemonic of a caption or a menu item: the letter after a single '&'
// ("&&" stands for the ampersand itself).
#include <cctype>

#include "core/wm.h"

namespace platform::user {

char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace platform::user
