// Global atoms, the DDE messages' parameters, and the program-group
// service: the layer's stand-in for the desktop's program manager. A
// program that starts a "PROGMAN" conversation (WM_DDE_INITIATE to
// HWND_BROADCAST) finds the service there, started on demand, and its
// [CreateGroup], [DeleteGroup] and [AddItem] commands become freedesktop
// menu entries: a submenu for the group in the desktop's application menu.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windef.h"

#ifndef W16_API
#define W16_API __attribute__((visibility("default")))
#endif

// ---- Global atoms ----------------------------------------------------------
// Names are matched without regard to case; each add counts a use and each
// delete takes one back. Atoms are 0xC000 and up; "#123" is the integer
// atom 123. An empty name gives no atom (0).

W16_API ATOM WINAPI GlobalAddAtom(LPCSTR name);
W16_API ATOM WINAPI GlobalDeleteAtom(ATOM atom);  // 0 on success, else the atom
W16_API ATOM WINAPI GlobalFindAtom(LPCSTR name);
W16_API UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

// ---- DDE messages ------------------------------------------------------------
// The 16-bit packing: WM_DDE_INITIATE and its WM_DDE_ACK carry the
// application atom in the low word of lParam and the topic atom in the
// high word; WM_DDE_EXECUTE carries the command block (GMEM_DDESHARE) in
// the high word; its WM_DDE_ACK carries the status word low and the same
// block high. wParam is always the sender's window.

constexpr WORD DDE_FACK = 0x8000;   // the command was done
constexpr WORD DDE_FBUSY = 0x4000;  // the server could not take it now

namespace platform::dde {

// ---- The program-group service -------------------------------------------

// One command of a DDE execute string: "[AddItem(C:\A\B.EXE,Title)]".
struct GroupCommand {
  std::string name;               // as written
  std::vector<std::string> args;  // unquoted
};

// Splits an execute string into its commands. Arguments may be quoted
// ("a, b"); a doubled quote inside quotes is one quote. nullopt with the
// reason for control characters, unbalanced brackets or quotes, or text
// outside brackets.
W16_API std::optional<std::vector<GroupCommand>> ParseGroupCommands(std::string_view text, std::string* error);

// Where the entries go: applications/ and desktop-directories/ under the
// data folder, menus/applications-merged/ under the configuration folder.
// By default $XDG_DATA_HOME and $XDG_CONFIG_HOME (~/.local/share,
// ~/.config).
struct MenuFolders {
  std::string data;
  std::string config;
};
W16_API MenuFolders DefaultMenuFolders();
// Tests point the service elsewhere; an empty field goes back to the default.
W16_API void SetMenuFolders(const MenuFolders& folders);

// A value quoted by the desktop-entry rules: a string (\s \n \t \r \\), and
// for Exec each argument quoted when it holds a reserved character, with
// % doubled. Texts are Windows-1252 and come out as UTF-8.
W16_API std::string DesktopString(std::string_view text);
W16_API std::string DesktopExec(const std::vector<std::string>& argv);

// Executes one command as the service does; false (a negative
// acknowledgement) with the reason in `error`. `group` is the
// conversation's current group, set by CreateGroup.
W16_API bool ExecuteGroupCommand(const GroupCommand& command, std::string* group, std::string* error);

// The files the service wrote for a group (host paths), for tests and for
// DeleteGroup.
W16_API std::vector<std::string> GroupFiles(std::string_view group);

// The service's window while a conversation runs, else 0.
W16_API HWND ProgramGroupServer();

}  // namespace platform::dde
