// WinHelp and the help files it shows. A help file is our own compiled
// format, built from a text source at build time: topics found by keyword,
// each a title and paragraphs with list items and links to other topics.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_KEY = 0x0101;

// HELP_KEY: data is the keyword (a far string pointer). HELP_CONTENTS: the
// first topic. HELP_QUIT closes the viewer. FALSE when the file cannot be
// found or read (the user is told which file).
BOOL WINAPI WinHelp(HWND owner, LPCSTR helpFile, UINT command, uintptr_t data);

namespace platform::help {

struct Topic {
  std::string keyword;
  std::string title;
  // Paragraphs; a paragraph starting with "* " is a list item. "[[Key]]"
  // inside a paragraph links to the topic with that keyword.
  std::vector<std::string> paragraphs;
};

struct HelpFile {
  std::vector<Topic> topics;
  const Topic* Find(std::string_view keyword) const;  // case-insensitive
};

// The text source: "@topic KEY", "@title ...", paragraphs separated by
// blank lines, "#" comment lines. Errors name the line.
std::optional<HelpFile> ParseHelpSource(std::string_view text, std::string* error);
std::string CompileHelpFile(const HelpFile& file);
std::optional<HelpFile> ReadHelpFile(std::string_view bytes);

// The viewer window shown by WinHelp (0 when none is open) and its topic.
HWND ViewerWindow();
std::string ViewerTopic();

}  // namespace platform::help

#pragma GCC visibility pop
