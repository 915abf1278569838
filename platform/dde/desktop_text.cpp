// Texts of freedesktop entries: Windows-1252 to UTF-8, the string escapes,
// and the quoting of Exec arguments, as the desktop-entry rules give them.
#include <string>

#include "platform/dde.h"

namespace platform::dde {
namespace {

// Code points of 0x80..0x9F; the five unused codes stay C1 controls.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string* out, unsigned c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) AppendUtf8(&out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
  return out;
}

bool Reserved(char c) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  return kReserved.find(c) != std::string_view::npos;
}

}  // namespace

std::string DesktopString(std::string_view text) {
  std::string out;
  for (char c : Utf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += out.empty() ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

// Arguments are host strings (paths, UTF-8) and are not converted.
std::string DesktopExec(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += ' ';
    bool quote = arg.empty();
    for (char c : arg) quote = quote || Reserved(c);
    std::string word;
    for (char c : arg) {
      if (c == '%') {
        word += "%%";
      } else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
        word += '\\';
        word += c;
      } else {
        word += c;
      }
    }
    line += quote ? "\"" + word + "\"" : word;
  }
  // The Exec value is a string too: its backslashes are escaped once more.
  std::string out;
  for (char c : line) {
    if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

}  // namespace platform::dde
