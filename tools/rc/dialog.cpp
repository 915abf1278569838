// DIALOG statements: the header lines (STYLE, CAPTION, FONT, MENU, CLASS)
// and the controls, generic (CONTROL) and shorthand (LTEXT, PUSHBUTTON,
// EDITTEXT ...), written in the 16-bit template layout.
#include <strings.h>

#include "script.h"
#include "symbols.h"

namespace rc {
namespace {

// Parses one dialog into a DialogSource, then adds its template bytes to the resources and keeps
// the structure for tools. ReadDialog takes the rectangle, the header statements in any order and
// the controls up to the end of the block; ReadControl chooses the form by keyword and fills a
// Control through the smaller readers. They all advance the one cursor in the context, so the
// calls must follow the order of the fields in the script. The template is written only after the
// whole block is read, because the style and the control count stand at its start.
constexpr uint32_t kChildVisible = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kTabStop = 0x00010000, kGroup = 0x00020000, kBorder = 0x00800000;
constexpr int kMaxItems = 255;  // the item count is a byte

struct Predefined {
  const char* name;
  uint8_t code;
};
constexpr Predefined kClasses[] = {{"BUTTON", 0x80}, {"EDIT", 0x81},      {"STATIC", 0x82},
                                   {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};

// One keyword that implies a class and a style. Where hasText is false the statement has no text
// field and goes straight to the identifier.
struct Shorthand {
  const char* keyword;
  uint8_t classCode;
  uint32_t style;  // the defaults the classic compiler gave
  bool hasText;
};
// These styles leave out the child and visible bits, which ReadControl adds: CHECKBOX ends up as
// 0x50000000 | 0x00010002 = 0x50010002.
constexpr Shorthand kShorthands[] = {
    {"LTEXT", 0x82, 0x00 | kGroup, true},            {"RTEXT", 0x82, 0x02 | kGroup, true},
    {"CTEXT", 0x82, 0x01 | kGroup, true},            {"PUSHBUTTON", 0x80, 0x00 | kTabStop, true},
    {"DEFPUSHBUTTON", 0x80, 0x01 | kTabStop, true},  {"CHECKBOX", 0x80, 0x02 | kTabStop, true},
    {"AUTOCHECKBOX", 0x80, 0x03 | kTabStop, true},   {"RADIOBUTTON", 0x80, 0x04 | kTabStop, true},
    {"AUTORADIOBUTTON", 0x80, 0x09 | kTabStop, true}, {"STATE3", 0x80, 0x05 | kTabStop, true},
    {"AUTO3STATE", 0x80, 0x06 | kTabStop, true},     {"GROUPBOX", 0x80, 0x07, true},
    {"EDITTEXT", 0x81, 0x00 | kBorder | kTabStop, false}, {"LISTBOX", 0x83, 0x01 | kBorder, false},
    {"COMBOBOX", 0x85, 0x01 | kTabStop, false},      {"SCROLLBAR", 0x84, 0x00, false},
};

using Control = DialogControlSource;

// The first byte tells the two forms apart: 0xFF announces a 16-bit ordinal, anything else begins
// a string.
void WriteText(ByteWriter& out, const TextOrOrdinal& text) {
  if (text.isOrdinal) {
    out.Byte(0xFF);
    out.Word(text.ordinal);
  } else {
    out.String(text.text);
  }
}

// Everything but a number is kept as text, so a menu name works with or without quotes.
TextOrOrdinal TextOf(const Token& token) {
  if (token.kind == TokenKind::Number) return {"", true, static_cast<uint16_t>(token.number)};
  return {token.text, false, 0};
}

// The identifier, and the macro it was written as when it is that alone.
void ReadId(Context& context, Control& control) {
  const size_t first = context.cursor.Position();
  control.id = context.Word("control id");
  const std::string& macro = context.cursor.At(first).macro;
  // All tokens of the identifier must come from the same macro. In IDC_BASE + 1 the plus sign does
  // not, so idName stays empty and a tool cannot mistake the sum for IDC_BASE. A plain number has
  // an empty macro and leaves idName empty too.
  for (size_t at = first; at < context.cursor.Position(); ++at)
    if (context.cursor.At(at).macro != macro) return;
  control.idName = macro;
}

// Without `size` only the position is read and cx and cy stay 0; ICON uses this because its size
// is optional. The casts bring back the sign of a 16-bit value: 0xFFFB becomes -5.
void ReadRectangle(Context& context, Control& control, bool size) {
  control.x = static_cast<int16_t>(context.Word("x"));
  context.Comma();
  control.y = static_cast<int16_t>(context.Word("y"));
  if (!size) return;
  context.Comma();
  control.cx = static_cast<int16_t>(context.Word("width"));
  context.Comma();
  control.cy = static_cast<int16_t>(context.Word("height"));
}

// Sets either classCode or className. The predefined names match in any letter case, quoted or
// not; a class of the program's own leaves classCode at 0, which is how ReadDialog knows to write
// the name.
void ReadClass(Context& context, Control& control) {
  const Token token = context.cursor.Next();
  if (token.kind != TokenKind::String && token.kind != TokenKind::Identifier)
    throw CompileError(token.where, "expected a window class, found \"" + token.text + "\"");
  for (const Predefined& predefined : kClasses)
    if (strcasecmp(token.text.c_str(), predefined.name) == 0) {
      control.classCode = predefined.code;
      return;
    }
  if (token.kind == TokenKind::Identifier)
    throw CompileError(token.where, "unknown window class " + token.text + " (a class of the program's own is written in quotes)");
  if (token.text.empty()) throw CompileError(token.where, "the window class cannot be empty");
  // A first byte from 0x80 would read back as a predefined class.
  if (static_cast<unsigned char>(token.text[0]) >= 0x80)
    throw CompileError(token.where, "a window class name must start with a plain character");
  control.className = token.text;
}

Control ReadControl(Context& context) {
  Cursor& cursor = context.cursor;
  const Token keyword = cursor.Next();
  Control control;
  if (keyword.IsWord("CONTROL")) {
    control.text = TextOf(context.TextOrNumber(true));
    context.Comma();
    ReadId(context, control);
    context.Comma();
    ReadClass(context, control);
    context.Comma();
    // Here the style stands before the rectangle, while the shorthand forms have it at the end.
    // Starting from the child and visible bits lets NOT WS_VISIBLE clear one of them.
    control.style = ParseStyle(cursor, kChildVisible);
    context.Comma();
    ReadRectangle(context, control, true);
    if (cursor.PeekPunct(",")) throw CompileError(cursor.Where(), "extended styles are not supported");
    return control;
  }
  if (keyword.IsWord("ICON")) {
    control.classCode = 0x82;
    control.text = TextOf(context.TextOrNumber(true));
    context.Comma();
    ReadId(context, control);
    context.Comma();
    ReadRectangle(context, control, false);
    control.style = kChildVisible | 0x03;  // SS_ICON
    // Width and height come as a pair, and a style can follow only after both.
    if (cursor.Accept(",")) {
      control.cx = static_cast<int16_t>(context.Word("width"));
      context.Comma();
      control.cy = static_cast<int16_t>(context.Word("height"));
      if (cursor.Accept(",")) control.style = ParseStyle(cursor, control.style);
    }
    return control;
  }
  for (const Shorthand& shorthand : kShorthands) {
    if (!keyword.IsWord(shorthand.keyword)) continue;
    control.classCode = shorthand.classCode;
    if (shorthand.hasText) {
      control.text = TextOf(context.TextOrNumber(true));
      context.Comma();
    }
    ReadId(context, control);
    context.Comma();
    ReadRectangle(context, control, true);
    control.style = kChildVisible | shorthand.style;
    // The written style is added to the keyword's defaults and does not replace them; to drop a
    // default, such as the tab stop of a PUSHBUTTON, the script has to say NOT.
    if (cursor.Accept(",")) control.style = ParseStyle(cursor, control.style);
    return control;
  }
  throw CompileError(keyword.where, "unknown control statement \"" + keyword.text + "\"");
}

}  // namespace

void ReadDialog(Context& context, const ResourceName& name, const Location& where) {
  Cursor& cursor = context.cursor;
  DialogSource d;
  d.name = name;
  d.begin = where;
  // The name and DIALOG are the last two tokens read.
  if (cursor.Position() >= 2) d.nameMacro = cursor.At(cursor.Position() - 2).macro;
  context.SkipMemoryOptions();
  // A Control that only lends its four rectangle fields, so that the dialog can share
  // ReadRectangle.
  Control frame;
  ReadRectangle(context, frame, true);
  d.x = frame.x, d.y = frame.y, d.cx = frame.cx, d.cy = frame.cy;
  d.style = 0x80000000 | 0x00800000 | 0x00080000;  // WS_POPUP | WS_BORDER | WS_SYSMENU

  while (!cursor.PeekWord("BEGIN") && !cursor.PeekPunct("{")) {
    const Token statement = cursor.Next();
    if (statement.IsWord("STYLE")) {
      // STYLE starts from 0 and so replaces the defaults above: a dialog that gives one is a popup
      // only if it says so.
      d.style = ParseStyle(cursor, 0);
    } else if (statement.IsWord("CAPTION")) {
      d.caption = context.String("the caption");
      d.hasCaption = true;
    } else if (statement.IsWord("FONT")) {
      d.pointSize = context.Word("point size");
      context.Comma();
      d.face = context.String("the face name");
      d.hasFont = true;
    } else if (statement.IsWord("MENU")) {
      const Token token = cursor.Next();
      if (token.kind == TokenKind::Punct) throw CompileError(token.where, "expected a menu name, found \"" + token.text + "\"");
      d.menu = TextOf(token);
    } else if (statement.IsWord("CLASS")) {
      d.className = context.String("the class name");
    } else {
      throw CompileError(statement.where, "unknown dialog statement \"" + statement.text + "\"");
    }
  }
  // Added after the header loop, because a STYLE line that follows CAPTION or FONT would otherwise
  // wipe these bits out.
  if (d.hasCaption) d.style |= 0x00C00000;  // WS_CAPTION
  if (d.hasFont) d.style |= 0x40;           // DS_SETFONT

  context.BeginBlock();
  while (!context.EndBlock()) {
    // Taken before the control is read, so that the error for too many points at the 256th
    // statement and not behind it.
    const Location at = cursor.Where();
    d.controls.push_back(ReadControl(context));
    if (d.controls.size() > kMaxItems) throw CompileError(at, "a dialog holds at most 255 controls");
  }
  // EndBlock has just consumed the closing token, which makes it the one before the cursor.
  d.end = cursor.At(cursor.Position() - 1).where;

  // From here the order and width of each write are the template format; moving one shifts every
  // field after it.
  ByteWriter out;
  out.Dword(d.style);
  out.Byte(static_cast<uint32_t>(d.controls.size()));
  out.Word(static_cast<uint16_t>(d.x));
  out.Word(static_cast<uint16_t>(d.y));
  out.Word(static_cast<uint16_t>(d.cx));
  out.Word(static_cast<uint16_t>(d.cy));
  WriteText(out, d.menu);
  out.String(d.className);
  out.String(d.caption);
  if (d.hasFont) {
    out.Word(d.pointSize);
    out.String(d.face);
  }
  for (const Control& control : d.controls) {
    out.Word(static_cast<uint16_t>(control.x));
    out.Word(static_cast<uint16_t>(control.y));
    out.Word(static_cast<uint16_t>(control.cx));
    out.Word(static_cast<uint16_t>(control.cy));
    out.Word(control.id);
    out.Dword(control.style);
    // A predefined class is a single byte from 0x80 up. ReadClass refuses names that start in that
    // range, so a reader can tell the two apart by the first byte.
    if (control.classCode) out.Byte(control.classCode);
    else out.String(control.className);
    WriteText(out, control.text);
    out.Byte(0);  // no creation data
  }
  context.Add({{"", kTypeDialog}, name, std::move(out.bytes), where});
  context.dialogs.push_back(std::move(d));
}

}  // namespace rc
