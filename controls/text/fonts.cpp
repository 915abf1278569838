/*
 * Decodes a control's style word into a font description. Bits 0-1 pick the face, bits 2 and 3 set
 * bold and italic, and bits 12-15 index the height table; the numeric-edit flag selects the face
 * table and the quality.
 */
#include "fonts.h"

#include <cstring>

namespace velkat10 {
namespace {

constexpr int kHeights[16] = {7, 8, 10, 11, 12, 13, 14, 18, 20, 22, 26, 30, 36, 40, 48, 72};

struct Face {
  const char* name;
  BYTE pitchAndFamily;
  BYTE charSet;
};

// The text control's faces; "Ariel" is asked for as written and the font
// mapper finds a Swiss face for it.
constexpr Face kTextFaces[4] = {
    {"Ariel", FF_SWISS, ANSI_CHARSET},
    {"Times New Roman", FF_ROMAN, ANSI_CHARSET},
    {"MS Sans Serif", FF_SWISS, ANSI_CHARSET},
    {"WingDings", FF_DONTCARE, SYMBOL_CHARSET},
};
constexpr Face kNumEditFaces[4] = {
    {"Ariel", FF_SWISS, ANSI_CHARSET},
    {"Times New Roman", FF_ROMAN, ANSI_CHARSET},
    {"Fixedsys", FF_MODERN, ANSI_CHARSET},
    {"Courier", FF_DONTCARE, ANSI_CHARSET},
};

}  // namespace

// The mask keeps the index within the sixteen entries: style 0x5000 gives index 5, height 13.
int StyleFontHeight(WORD style) { return kHeights[(style >> 12) & 0xF]; }

LOGFONT ControlFont(WORD style, bool numericEdit) {
  LOGFONT font{};
  font.lfHeight = StyleFontHeight(style);
  font.lfWeight = (style & 0x4) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (style & 0x8) ? 1 : 0;
  font.lfQuality = numericEdit ? 0 : 1;
  const Face& face = (numericEdit ? kNumEditFaces : kTextFaces)[style & 0x3];
  font.lfPitchAndFamily = face.pitchAndFamily;
  font.lfCharSet = face.charSet;
  // The description starts zeroed, so copying at most LF_FACESIZE - 1 characters leaves the name
  // terminated.
  strncpy(font.lfFaceName, face.name, LF_FACESIZE - 1);
  return font;
}

}  // namespace velkat10
