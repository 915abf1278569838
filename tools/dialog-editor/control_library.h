// The custom-control library as the editor uses it: loaded by its file,
// its classes from LISTCLASSES with what their info functions tell, and
// their flags and style functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/windef.h"
#include "velkat10/editor.h"

namespace dlgedit {

struct LibraryClass {
  std::string name;
  EditorStyleProc style = nullptr;
  EditorFlagsProc flags = nullptr;
  // From the info record.
  std::string title;
  WORD width = 0, height = 0;  // the high bit set: pixels
  DWORD defaultStyle = 0;
  std::string description;     // the default text
  HBITMAP bitmap = 0;
  HCURSOR cursor = 0;
};

class ControlLibrary {
 public:
  // "VELKAT10.DLL" beside the program (or another file); false with the reason.
  bool Load(std::string& error, const char* file = "VELKAT10.DLL");
  // Registers the library's classes under the editor's instance, so that
  // dialogs made there find them.
  void RegisterClasses(HINSTANCE instance) const;
  const LibraryClass* Find(const std::string& className) const;
  std::optional<std::string> Flags(const std::string& className, DWORD style) const;
  const std::vector<LibraryClass>& Classes() const { return classes_; }

 private:
  HINSTANCE module_ = 0;
  std::vector<LibraryClass> classes_;
};

// A record field of `N` characters that may lack its terminating zero.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length]) ++length;
  return std::string(field, length);
}

}  // namespace dlgedit
