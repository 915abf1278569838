// A resource script open in the editor: what the resource compiler read
// from it (its dialogs with where they stand, the numbers its headers
// name), the dialogs as edited, and writing them back: the whole script
// with only the changed dialogs rewritten, or one dialog alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compiler.h"
#include "style_text.h"

namespace dlgedit {

struct ScriptDocument {
  std::string path;
  rc::CompileOptions options;
  rc::CompileResult compiled;
  std::vector<rc::DialogSource> dialogs;  // as edited
  std::vector<bool> changed;
};

// Throws rc::CompileError with the compiler's "file:line: error: ..." text.
ScriptDocument OpenScript(const std::string& path, const rc::CompileOptions& options);

// The dialog of that name (names compare as the resource lookup does).
int FindDialog(const ScriptDocument& document, const std::string& name);

// The DIALOG statement as the editor writes it.
std::string DialogText(const rc::DialogSource& dialog, const FlagsText& flags);

// One dialog alone, with the #include lines of the headers it uses, as a
// script for `outPath` (quoted headers named from the output's folder).
std::string ExportText(const ScriptDocument& document, int dialog, const std::string& outPath,
                       const FlagsText& flags);

// Writes the changed dialogs back into the files they came from; every
// other line stays as it was. Each file is written beside itself and
// renamed over the old one only when complete. An empty result is success,
// else the reason.
std::string SaveScript(ScriptDocument& document, const FlagsText& flags);

// Writes `text` to `path` that way.
std::string WriteWhole(const std::string& path, const std::string& text);

// What a template field can hold: a caption of the style record's 94
// characters (with its terminating zero) and a class name of 20.
constexpr size_t kCaptionField = 94;
constexpr size_t kClassField = 20;
// Empty when the control fits, else the message for the user.
std::string CheckFields(const rc::DialogControlSource& control);

}  // namespace dlgedit
