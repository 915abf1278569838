// Resources: the tables the resource compiler builds into each module, the
// lookup functions the programs call (FindResource, LoadResource, LoadString
// ...), and the template readers the window layer builds LoadMenu,
// DialogBox, LoadAccelerators, LoadBitmap, LoadIcon and LoadCursor on.
// Compiled data keeps the 16-bit layouts, so a program that locks a
// template and walks it finds what it expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

// Same definition as user.h's, so either header may come first.
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#endif
// A name that is a number in disguise (MAKEINTRESOURCE).
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Names are case-insensitive; "#123" names the number 123.
HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// A global block holding a copy of the data; loading the same resource again
// gives the same block until the last FreeResource.
HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource);
void FAR* WINAPI LockResource(HGLOBAL loaded);
BOOL WINAPI UnlockResource(HGLOBAL loaded);
// 0 on success, as the original.
BOOL WINAPI FreeResource(HGLOBAL loaded);
DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource);
// Copies at most size-1 characters and terminates; 0 when the string is missing.
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

namespace platform::rc {

// ---- Compiled tables (written by the resource compiler) ---------------------

// A type or name: `text` when not null, else the number `id`.
struct CompiledName {
  const char* text;
  WORD id;
};

struct CompiledResource {
  CompiledName type;
  CompiledName name;
  const uint8_t* data;
  uint32_t size;
};

struct CompiledTable {
  const CompiledResource* resources;
  size_t count;
};

// Generated code holds one of these at namespace scope: the table belongs
// to the module (program or library) the object lives in, from the moment
// the module's static objects are built until they are destroyed.
class TableRegistration {
 public:
  explicit TableRegistration(const CompiledTable& table);
  ~TableRegistration();
  TableRegistration(const TableRegistration&) = delete;
  TableRegistration& operator=(const TableRegistration&) = delete;

 private:
  const CompiledTable* table_;
};

// The data of a resource in place (no copy); empty when there is none.
std::span<const uint8_t> FindResourceData(HINSTANCE instance, LPCSTR name, LPCSTR type);

// ---- Dialog templates -----------------------------------------------------------

// A menu, class or text field of a template: a number or a string.
struct NameOrOrdinal {
  std::string text;
  std::optional<WORD> ordinal;
  bool Empty() const { return text.empty() && !ordinal; }
};

struct DialogItem {
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  DWORD style = 0;
  // Predefined classes come back by name: "button", "edit", "static",
  // "listbox", "scrollbar", "combobox".
  std::string className;
  NameOrOrdinal text;
  std::vector<uint8_t> extra;  // creation data
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  std::string className;  // empty: the dialog class
  std::string caption;
  bool hasFont = false;  // DS_SETFONT
  WORD pointSize = 0;
  std::string faceName;
  std::vector<DialogItem> items;
};

constexpr DWORD kDialogSetFont = 0x40;  // DS_SETFONT

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes);

// ---- Menus -------------------------------------------------------------------

// Item flags keep their MF_* values.
constexpr UINT kMenuGrayed = 0x0001;
constexpr UINT kMenuDisabled = 0x0002;
constexpr UINT kMenuChecked = 0x0008;
constexpr UINT kMenuPopup = 0x0010;
constexpr UINT kMenuBarBreak = 0x0020;
constexpr UINT kMenuBreak = 0x0040;
constexpr UINT kMenuEnd = 0x0080;  // last item of its level, in templates only
constexpr UINT kMenuSeparator = 0x0800;
constexpr UINT kMenuHelp = 0x4000;

struct MenuItem {
  UINT flags = 0;  // kMenuEnd cleared; kMenuSeparator set for separators
  WORD id = 0;
  std::string text;  // "\t" separates the key text
  std::vector<MenuItem> items;  // of a popup
  bool IsPopup() const { return (flags & kMenuPopup) != 0; }
  bool IsSeparator() const { return (flags & kMenuSeparator) != 0; }
};

// The items of the menu bar (or of a top-level popup menu).
std::optional<std::vector<MenuItem>> ParseMenuTemplate(std::span<const uint8_t> bytes);

// ---- Accelerators --------------------------------------------------------------

constexpr BYTE kAccelVirtKey = 0x01;  // FVIRTKEY
constexpr BYTE kAccelNoInvert = 0x02;
constexpr BYTE kAccelShift = 0x04;
constexpr BYTE kAccelControl = 0x08;
constexpr BYTE kAccelAlt = 0x10;
constexpr BYTE kAccelLast = 0x80;  // in the compiled table only

struct Accelerator {
  BYTE flags = 0;  // kAccelLast cleared
  WORD key = 0;    // a character code, or a VK_* code with kAccelVirtKey
  WORD command = 0;
};

// Entries in table order, which is the order they are matched in.
std::optional<std::vector<Accelerator>> ParseAcceleratorTable(std::span<const uint8_t> bytes);

// ---- Bitmaps, icons and cursors ------------------------------------------------

// A device-independent bitmap (a BITMAP resource, the data after a .bmp
// file's header), decoded. Rows top-down whatever the DIB's order.
struct DibImage {
  int width = 0;
  int height = 0;
  int bitCount = 0;                // 1, 4, 8, 16, 24 or 32
  std::vector<uint32_t> palette;   // 0x00RRGGBB, for 8 bits and fewer
  std::vector<uint8_t> indices;    // palette index a pixel, for 8 bits and fewer
  std::vector<uint32_t> pixels;    // 0x00RRGGBB a pixel
};

// Uncompressed DIBs with an info header (40 bytes or more) or a core header
// (12 bytes); nullopt for anything shorter than it claims or compressed.
std::optional<DibImage> DecodeDib(std::span<const uint8_t> dib);

// One icon or cursor image. Masks are one bit a pixel, most significant bit
// leftmost, top row first, `stride` bytes a row. AND 1 keeps the screen;
// where it is 0 the pixel is `colors` (for monochrome images also given as
// `xorMask`, which the display's cursors take).
struct IconImage {
  int width = 0;
  int height = 0;
  int hotX = 0;  // cursors
  int hotY = 0;
  int bitCount = 0;
  int stride = 0;
  std::vector<uint8_t> andMask;
  std::vector<uint8_t> xorMask;  // monochrome images only
  std::vector<uint32_t> colors;  // 0x00RRGGBB, width*height
};

// One RT_ICON or RT_CURSOR resource (a cursor's starts with its hot spot).
std::optional<IconImage> ParseIconImage(std::span<const uint8_t> bytes, bool cursor);

// The image of an ICON or CURSOR resource (its group) that fits `size`
// pixels best, with the most colours among equals.
std::optional<IconImage> LoadIconImage(HINSTANCE instance, LPCSTR name, bool cursor, int size = 32);

}  // namespace platform::rc

#pragma GCC visibility pop
