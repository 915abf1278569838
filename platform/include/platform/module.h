// Modules: libraries loaded by name from beside the program, exports by
// name and ordinal, imports bound by ordinal when a module starts, library
// start-up (LibMain) and exit (WEP), and the program entry called as the OS
// called it. Every program and library is a module with an instance handle;
// its resources (resources.h) belong to that handle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

// LoadLibrary returns values below this for errors.
constexpr HINSTANCE HINSTANCE_ERROR = 32;
// LoadLibrary error codes the layer gives.
constexpr HINSTANCE LOADERR_FILE_NOT_FOUND = 2;
constexpr HINSTANCE LOADERR_PATH_NOT_FOUND = 3;
constexpr HINSTANCE LOADERR_INVALID_MODULE = 11;  // not a module the layer can load
constexpr HINSTANCE LOADERR_INIT_FAILED = 20;     // start-up refused, or an import did not bind

constexpr int WEP_FREE_DLL = 0;
constexpr int WEP_SYSTEM_EXIT = 1;

// "VELKAT10.DLL", "C:\MORVELO\TRAKDISC.DLL", or a host path to a shared
// object. A bare name is looked for beside the program, then in the
// Windows system and Windows directories; NAME.DLL is found as NAME.DLL
// or name.so, ignoring case.
HINSTANCE WINAPI LoadLibrary(LPCSTR name);
void WINAPI FreeLibrary(HINSTANCE module);
// By name (case-insensitive, exports marked NONAME excluded) or by ordinal
// (MAKEINTRESOURCE(n)); null when the module does not export it.
FARPROC WINAPI GetProcAddress(HINSTANCE module, LPCSTR name);
// By module name ("VELKAT10") or file name ("VELKAT10.DLL"); null gives
// the program's own module.
HMODULE WINAPI GetModuleHandle(LPCSTR name);
int WINAPI GetModuleUsage(HINSTANCE module);
// The module's file as a DOS path (C:\...), or the host path when no drive
// holds it; returns the length copied.
int WINAPI GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);
// On a flat host a procedure needs no data-segment thunk: the procedure
// itself is its callable instance.
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance);
void WINAPI FreeProcInstance(FARPROC proc);

namespace platform {

// Records of the 16-bit layouts hold a procedure as a 32-bit far code
// address. Here such an address is an entry of the layer's table of
// procedures (a code selector in the high word, the entry in the low word);
// the same procedure always gets the same address, null gets 0.
DWORD FarCodeAddress(FARPROC proc);
// The procedure at a far code address; null for 0 or an address the table
// never handed out.
FARPROC ProcAtFarCode(DWORD address);

}  // namespace platform

namespace platform {

// A loaded executable or shared object, as an opaque identity.
using ImageId = const void*;
ImageId ImageOf(const void* address);

// The module of the image that holds `address`, made known to the layer if
// it is not yet (without running its start-up: for code linked directly).
HINSTANCE InstanceOf(const void* address);
// The image of a module; null for an unknown handle.
ImageId ModuleImage(HINSTANCE module);

// ---- Tables written by the module tool from .def files -----------------------

constexpr WORD kExportResidentName = 0x0001;
constexpr WORD kExportNoName = 0x0002;  // reachable by ordinal only

struct ExportEntry {
  WORD ordinal;
  const char* name;      // the exported name
  const char* internal;  // the symbol in the image
  WORD flags;
};

struct ExportTable {
  const char* module;       // LIBRARY or NAME of the .def
  const char* description;  // DESCRIPTION, may be empty
  const ExportEntry* entries;
  size_t count;
};

// Import slots: the generated stubs jump through `*slot`. Until bound, the
// slot holds a stub that binds the importer's imports on its first call
// (for code linked into a host program, which no loader starts), or stops
// with a message naming module and ordinal when that fails.
using ImportSlot = void (*)();

struct ImportEntry {
  WORD ordinal;
  const char* name;
  ImportSlot* slot;
};

struct ImportTable {
  const char* module;  // the library, as its .def names it
  const ImportEntry* entries;
  size_t count;
};

// Generated code holds these at namespace scope; the table belongs to the
// image the object lives in while the image is loaded.
class ExportRegistration {
 public:
  explicit ExportRegistration(const ExportTable& table);
  ~ExportRegistration();
  ExportRegistration(const ExportRegistration&) = delete;
  ExportRegistration& operator=(const ExportRegistration&) = delete;

 private:
  const ExportTable* table_;
};

class ImportRegistration {
 public:
  explicit ImportRegistration(const ImportTable& table);
  ~ImportRegistration();
  ImportRegistration(const ImportRegistration&) = delete;
  ImportRegistration& operator=(const ImportRegistration&) = delete;

 private:
  const ImportTable* table_;
};

// Loads the libraries the module imports from and binds every import slot
// by ordinal. A missing library or ordinal shows a message box naming the
// module and the ordinal and returns false. Binding twice is harmless.
bool BindImports(HINSTANCE module);
// Frees the libraries BindImports loaded for the module.
void ReleaseImports(HINSTANCE module);

// ---- The program entry ----------------------------------------------------------

using WinMainProc = int(PASCAL*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// Runs a program as the OS started it: reads PLATFORM.INI and applies its
// drive map, makes the program a module, binds its imports (a failure ends
// with exit code 1 after the message), takes the program's lock
// <MODULE>.lock in the run folder (RunFolder) (held by a running copy: the previous instance is
// kPreviousInstance), calls winMain with the arguments joined into a
// command line and SW_SHOWNORMAL, then frees what the imports loaded.
int RunProgram(WinMainProc winMain, int argc, char** argv);

// The folder of the layer's run-time files (instance locks): a folder of
// $XDG_RUNTIME_DIR named after the root when that is set, else <root>/run.
std::string RunFolder();

// What hPrevInstance is when another copy of the program runs.
constexpr HINSTANCE kPreviousInstance = 0x0038;

// Why the last LoadLibrary failed, for messages.
const std::string& LastLoadError();

// The host folder of the running program.
std::string ProgramFolder();

// Where an installed program's libraries and data live, relative to its
// folder (<prefix>/bin): <prefix>/lib/morvelo and <prefix>/share/morvelo.
// In the build tree both sit beside the program.
inline constexpr const char* kInstalledLibraryFolder = "../lib/morvelo";
inline constexpr const char* kInstalledDataFolder = "../share/morvelo";

// The folders a library named without a path is looked for in, before the
// Windows folders: the program's own, then its installed library folder.
std::vector<std::string> ProgramLibraryFolders();

// The host folder holding the program's data files (help file, demo sound,
// demo disc): the installed data folder when it exists, else the program's.
std::string ProgramDataFolder();

// The layer's own host plug-ins (the SDL window and sound, the font
// library), opened when first needed so that a program that never shows a
// window or plays a sound never loads them. `file` is found beside the
// layer's libraries; the result is the address of `entry` in it, or null
// with the reason in `whyNot`. A plug-in stays loaded for the process.
void* HostPluginEntry(const char* file, const char* entry, std::string* whyNot = nullptr);

}  // namespace platform

#pragma GCC visibility pop
