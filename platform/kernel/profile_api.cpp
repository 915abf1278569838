// The profile functions on files: where a file is, reading it, and the
// safe replace on every change (platform/replace_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "platform/dosdir.h"
#include "platform/kernel.h"
#include "platform/profile.h"
#include "platform/replace_file.h"
#include "profile_document.h"

using platform::profile::Document;

namespace {

std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::string> HostPathOf(LPCSTR file) {
  if (!file || !*file) return std::nullopt;
  if (std::strpbrk(file, "\\/:")) return platform::ResolvePath(file);
  char windows[MAX_PATH];
  if (!GetWindowsDirectory(windows, sizeof windows)) return std::nullopt;
  return platform::ResolvePath((std::string(windows) + "\\" + file).c_str());
}

// Missing or unreadable files read as empty.
Document Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Document::Parse("");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return Document::Parse(text);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Stale temporaries of a write that was killed go when the next one starts.
bool Replace(const std::string& path, const std::string& text) {
  return platform::ReplaceFileContents(path, std::span<const char>(text.data(), text.size()));
}

// Copies a list of names, each with its zero, and a final zero; a list that
// does not fit is cut and still ends with two zeros, as the original did.
int CopyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
  if (size <= 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  int at = 0;
  for (const std::string& name : names) {
    for (char c : name) {
      if (at >= size - 2) {
        buffer[size - 2] = buffer[size - 1] = '\0';
        return size - 2;
      }
      buffer[at++] = c;
    }
    if (at >= size - 1) {
      buffer[size - 2] = buffer[size - 1] = '\0';
      return size - 2;
    }
    buffer[at++] = '\0';
  }
  buffer[at] = '\0';
  if (at == 0) buffer[1] = '\0';  // an empty list is still two zeros
  return at;
}

int CopyValue(const std::string& value, LPSTR buffer, int size) {
  if (size <= 0) return 0;
  lstrcpyn(buffer, value.c_str(), size);
  return lstrlen(buffer);
}

bool HasLineBreak(LPCSTR text) { return text && std::strpbrk(text, "\r\n"); }

// Values that the file could not give back as written.
bool Writable(LPCSTR section, LPCSTR key, LPCSTR value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (std::strchr(section, ']')) return false;
  if (key) {
    if (std::strchr(key, '=')) return false;
    const char* first = key + std::strspn(key, " \t");
    if (*first == '[' || *first == ';' || *first == '\0') return false;
  }
  return true;
}

}  // namespace

int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                                   LPCSTR file) {
  if (!buffer || size <= 0) return 0;
  const auto path = HostPathOf(file);
  std::lock_guard lock(FileLock());
  const Document document = path ? Load(*path) : Document::Parse("");
  if (!section) return CopyList(document.Sections(), buffer, size);
  if (!key) return CopyList(document.Keys(section), buffer, size);
  const auto value = document.Value(section, key);
  return CopyValue(value ? *value : std::string(defaultValue ? defaultValue : ""), buffer, size);
}

UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
  const auto path = HostPathOf(file);
  if (!path || !section || !key) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value;
  {
    std::lock_guard lock(FileLock());
    value = Load(*path).Value(section, key);
  }
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  const char* p = value->c_str();
  const bool negative = *p == '-';
  if (negative) ++p;
  // The original summed digits in a 16-bit register: the value wraps, it
  // is not clamped, and the first character that is not a digit ends it.
  uint32_t number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) number = number * 10 + static_cast<uint32_t>(*p - '0');
  if (negative) number = 0u - number;
  return static_cast<UINT>(number & 0xFFFF);
}

BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // All three null flushed the original's cache; there is none here.
  if (!section && !key && !value) return TRUE;
  if (!section || !Writable(section, key, value)) return FALSE;
  const auto path = HostPathOf(file);
  if (!path) return FALSE;
  std::lock_guard lock(FileLock());
  const bool existed = FileExists(*path);
  Document document = Load(*path);
  bool changed = false;
  if (!key) changed = document.RemoveSection(section);
  else if (!value) changed = document.RemoveKey(section, key);
  else changed = document.Set(section, key, value);
  if (!changed && (existed || !key || !value)) return TRUE;
  return Replace(*path, document.Text()) ? TRUE : FALSE;
}

UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}

int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, "WIN.INI");
}

BOOL WINAPI WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "WIN.INI");
}
