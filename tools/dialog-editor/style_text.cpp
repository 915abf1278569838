/*
 * Spells a 32-bit style as names joined by bars, by taking bits out of one shared Writer until no
 * name fits. StyleExpression starts the Writer with the whole style, lets WindowBits take the
 * window names, then takes the DS_ names for a dialog or calls ClassBits for a control. A bit that
 * one name has taken is gone for the later ones, so the order of the calls and of the name lists
 * decides the text. Writer::Text comes last, because it turns the bits still left into a number.
 */
#include "style_text.h"

#include <cstdio>
#include <vector>

#include "symbols.h"

namespace dlgedit {
namespace {

// A name missing from the symbol table counts as 0, and Flag passes over such names.
uint32_t Value(const char* name) { return rc::BuiltinSymbol(name).value_or(0); }

struct Writer {
  uint32_t left;  // the bits no name has taken yet
  std::vector<std::string> terms;

  // A name whose bits are all set.
  void Flag(const char* name) {
    const uint32_t v = Value(name);
    // All bits of the name must still be there: 0x00C00000 becomes WS_CAPTION and leaves nothing
    // for WS_BORDER, while 0x00800000 fails here and is named WS_BORDER later.
    if (v && (left & v) == v) {
      terms.push_back(name);
      left &= ~v;
    }
  }
  // One of the names of a field that holds a value (a button's type).
  void Choice(uint32_t mask, std::initializer_list<const char*> names) {
    // The field is compared as a whole, so button type 3 gives BS_AUTOCHECKBOX and not the names
    // for 1 and 2. A value without a name stays in left for the number.
    for (const char* name : names)
      if ((left & mask) == Value(name)) {
        if (Value(name)) terms.push_back(name);
        left &= ~mask;
        return;
      }
  }
  std::string Text() {
    if (left) {
      char number[16];
      std::snprintf(number, sizeof number, left > 0xFFFF ? "0x%08X" : "0x%04X", left);
      terms.push_back(number);
    }
    std::string text;
    for (const std::string& term : terms) text += (text.empty() ? "" : " | ") + term;
    return text.empty() ? "0" : text;
  }
};

void WindowBits(Writer& w, StyleOwner owner) {
  if (owner == StyleOwner::Dialog) w.Flag("WS_POPUP");
  for (const char* name : {"WS_MINIMIZE", "WS_DISABLED", "WS_CLIPSIBLINGS", "WS_CLIPCHILDREN", "WS_MAXIMIZE",
                           "WS_CAPTION", "WS_BORDER", "WS_DLGFRAME", "WS_VSCROLL", "WS_HSCROLL", "WS_SYSMENU",
                           "WS_THICKFRAME"})
    w.Flag(name);
  // 0x00020000 and 0x00010000 mean minimize and maximize boxes on a dialog but group and tab stop
  // on a control, so the owner picks the names.
  if (owner == StyleOwner::Dialog) {
    for (const char* name : {"WS_CHILD", "WS_VISIBLE", "WS_MINIMIZEBOX", "WS_MAXIMIZEBOX"}) w.Flag(name);
  } else {
    for (const char* name : {"WS_GROUP", "WS_TABSTOP", "WS_POPUP"}) w.Flag(name);
  }
}

void ClassBits(Writer& w, uint8_t classCode, const std::string& className, const FlagsText& flags) {
  switch (classCode) {
    case 0x80:
      w.Choice(0x0F, {"BS_PUSHBUTTON", "BS_DEFPUSHBUTTON", "BS_CHECKBOX", "BS_AUTOCHECKBOX", "BS_RADIOBUTTON",
                      "BS_3STATE", "BS_AUTO3STATE", "BS_GROUPBOX", "BS_USERBUTTON", "BS_AUTORADIOBUTTON",
                      "BS_OWNERDRAW"});
      w.Flag("BS_LEFTTEXT");
      return;
    case 0x81:
      for (const char* name : {"ES_CENTER", "ES_RIGHT", "ES_MULTILINE", "ES_UPPERCASE", "ES_LOWERCASE", "ES_PASSWORD",
                               "ES_AUTOVSCROLL", "ES_AUTOHSCROLL", "ES_NOHIDESEL", "ES_OEMCONVERT", "ES_READONLY",
                               "ES_WANTRETURN"})
        w.Flag(name);
      return;
    case 0x82:
      w.Choice(0x0F, {"SS_LEFT", "SS_CENTER", "SS_RIGHT", "SS_ICON", "SS_BLACKRECT", "SS_GRAYRECT", "SS_WHITERECT",
                      "SS_BLACKFRAME", "SS_GRAYFRAME", "SS_WHITEFRAME", "SS_SIMPLE", "SS_LEFTNOWORDWRAP"});
      w.Flag("SS_NOPREFIX");
      return;
    case 0x83:
      for (const char* name : {"LBS_NOTIFY", "LBS_SORT", "LBS_NOREDRAW", "LBS_MULTIPLESEL", "LBS_OWNERDRAWFIXED",
                               "LBS_OWNERDRAWVARIABLE", "LBS_HASSTRINGS", "LBS_USETABSTOPS", "LBS_NOINTEGRALHEIGHT",
                               "LBS_MULTICOLUMN", "LBS_WANTKEYBOARDINPUT", "LBS_EXTENDEDSEL", "LBS_DISABLENOSCROLL"})
        w.Flag(name);
      return;
    case 0x84:
      w.Flag("SBS_VERT");
      return;
    case 0x85:
      w.Choice(0x03, {"CBS_SIMPLE", "CBS_DROPDOWN", "CBS_DROPDOWNLIST"});
      for (const char* name : {"CBS_OWNERDRAWFIXED", "CBS_OWNERDRAWVARIABLE", "CBS_AUTOHSCROLL", "CBS_OEMCONVERT",
                               "CBS_SORT", "CBS_HASSTRINGS", "CBS_NOINTEGRALHEIGHT", "CBS_DISABLENOSCROLL"})
        w.Flag(name);
      return;
    default:
      break;
  }
  // Without a flags function the class bits are left for the number.
  if (!flags) return;
  const uint32_t low = w.left & 0xFFFF;
  const std::optional<std::string> text = flags(className, low);
  if (!text) return;
  // The flags text names the class's fields; bits outside them (a button's
  // always-pressed bit) stay for the number at the end. A bit is named when
  // flipping it changes the text.
  std::string trimmed = *text;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (trimmed.empty()) return;
  w.terms.push_back(trimmed);
  // Only the low word is probed. If flipping 0x0001 changes the text and flipping 0x0002 does not,
  // 0x0001 is dropped from left and a set 0x0002 is still written as a number.
  for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1)
    if (flags(className, low ^ bit) != text) w.left &= ~bit;
}

}  // namespace

std::string StyleExpression(StyleOwner owner, uint8_t classCode, const std::string& className, uint32_t style,
                            const FlagsText& flags) {
  Writer w{style, {}};
  std::vector<std::string> nots;
  if (owner == StyleOwner::Control) {
    for (const char* name : {"WS_CHILD", "WS_VISIBLE"}) {
      if ((style & Value(name)) == 0) nots.push_back(std::string("NOT ") + name);
      w.left &= ~Value(name);
    }
  }
  WindowBits(w, owner);
  if (owner == StyleOwner::Dialog) {
    for (const char* name : {"DS_ABSALIGN", "DS_SYSMODAL", "DS_LOCALEDIT", "DS_SETFONT", "DS_MODALFRAME",
                             "DS_NOIDLEMSG"})
      w.Flag(name);
  } else {
    ClassBits(w, classCode, className, flags);
  }
  std::string text = w.Text();
  // Walking backwards while prepending keeps WS_CHILD first: a control style of 0 gives NOT
  // WS_CHILD | NOT WS_VISIBLE | 0.
  for (auto it = nots.rbegin(); it != nots.rend(); ++it) text = *it + " | " + text;
  return text;
}

}  // namespace dlgedit
