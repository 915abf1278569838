// The flags functions: a control's style written as the names of its
// style fields, each followed by " | ", with the last two characters cut so
// that the text ends in one blank ("BUT_LEFTRHOMBUS | BUTTEXT_OUTPRESS ").
#include <cstdio>
#include <cstring>
#include <string>

#include "editor_classes.h"
#include "platform/kernel.h"

namespace velkat10::editor {
namespace {

constexpr const char* kShapeNames[] = {"BUT_NORMALBOX", "BUT_LEFTRHOMBUS", "BUT_RIGHTRHOMBUS", "BUT_ROUNDBOX"};
constexpr const char* kEffectNames[] = {"BUTTEXT_FLAT",        "BUTTEXT_IMPRESS",        "BUTTEXT_OUTPRESS",
                                        "BUTTEXT_SHADOW",      "BUTTEXT_DARKIMPRESS",    "BUTTEXT_BRIGHTOUTPRESS",
                                        "BUTTEXT_ORANGEIMPRESS", "BUTTEXT_YELLOWIMPRESS"};
constexpr const char* kFaceNames[] = {"TEXT_ARIEL", "TEXT_ROMAN", "TEXT_SYSTEM", "TEXT_WINGDING"};
constexpr const char* kWeightNames[] = {"TEXT_NORMAL", "TEXT_BOLD", "TEXT_ITALIC", "TEXT_ITALICBOLD"};
constexpr const char* kDecoNames[] = {"DECO_RAINBOW", "DECO_TRIANGLE", "DECO_FRACGEN", "DECO_CHAOS"};

void Add(std::string& text, const char* name) {
  text += name;
  text += " | ";
}

// The size bits (12-15) as a long constant, when there are any.
void AddSize(std::string& text, DWORD style) {
  if (!(style & 0xF000)) return;
  char number[16];
  std::snprintf(number, sizeof number, "0x%lxL", static_cast<unsigned long>(style & 0xF000));
  Add(text, number);
}

// Cuts and hands the text out. The length limit is the editor's buffer:
// the text never runs past it, though the editors we know give room enough.
WORD Deliver(std::string text, LPSTR buffer, WORD maxLength) {
  text.resize(text.size() - 2);
  if (maxLength && text.size() >= maxLength) text.resize(maxLength - 1u);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<WORD>(text.size());
}

}  // namespace

WORD WINAPI VelButFlags(DWORD style, LPSTR buffer, WORD maxLength) {
  std::string text;
  Add(text, kShapeNames[style & 3]);
  Add(text, kEffectNames[style >> 8 & 7]);
  return Deliver(std::move(text), buffer, maxLength);
}

// Texts and numeric edits share their style layout.
WORD WINAPI VelTextFlags(DWORD style, LPSTR buffer, WORD maxLength) {
  std::string text;
  Add(text, kFaceNames[style & 3]);
  Add(text, kWeightNames[style >> 2 & 3]);
  AddSize(text, style);
  if (style & BUTTEXT_CLRBACK) Add(text, "BUTTEXT_CLRBACK");
  Add(text, kEffectNames[style >> 8 & 7]);
  return Deliver(std::move(text), buffer, maxLength);
}

WORD WINAPI VelDecoFlags(DWORD style, LPSTR buffer, WORD maxLength) {
  std::string text;
  Add(text, kDecoNames[style & 3]);
  AddSize(text, style);
  Add(text, kEffectNames[style >> 8 & 3]);
  return Deliver(std::move(text), buffer, maxLength);
}

}  // namespace velkat10::editor
