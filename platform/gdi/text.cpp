// Fonts and text output.
#include "text.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi_font.h"
#include "tools.h"

namespace platform::gdi {

// A handle that is no font falls back to the default font, which must therefore resolve. The
// instance is created on first use and kept in the font object, so later calls reuse it.
FontInstance& FontOf(Dc& dc) {
  auto* f = Get<FontObject>(dc.state.font);
  if (!f) f = Get<FontObject>(DefaultFont());
  if (!f->instance) f->instance = FontInstance::Get(f->log);
  return *f->instance;
}

namespace {

int NextTab(int x, const TabStops& tabs) {
  if (tabs.count <= 0 || !tabs.stops) {
    // At least 1, since the width is a divisor. With width 40 and origin 0, x = 40 goes on to 80:
    // a tab already at a stop moves to the next.
    int w = std::max(1, tabs.defaultWidth);
    return ((x - tabs.origin) / w + 1) * w + tabs.origin;
  }
  // A single stop is a repeating interval, not one position: 50 means 50, 100, 150 and so on.
  if (tabs.count == 1) {
    int w = std::max(1, tabs.stops[0]);
    return ((x - tabs.origin) / w + 1) * w + tabs.origin;
  }
  // Takes the first stop beyond x, so the list must ascend. Past the last stop x comes back
  // unchanged and the tab has no width.
  for (int i = 0; i < tabs.count; ++i)
    if (tabs.stops[i] + tabs.origin > x) return tabs.stops[i] + tabs.origin;
  return x;
}

}  // namespace

// startX matters only to tabs, whose stops are fixed positions: from 10, a tab to the stop at 40
// adds 30. Without tabs, '\t' is measured like any other character.
int RunWidth(Dc& dc, std::string_view text, const TabStops* tabs, int startX) {
  FontInstance& font = FontOf(dc);
  int x = startX;
  for (char c : text) {
    if (tabs && c == '\t')
      x = NextTab(x, *tabs);
    else
      x += font.Advance(static_cast<uint8_t>(c)) + dc.state.charExtra;
  }
  return x - startX;
}

void DrawRun(Dc& dc, int x, int top, std::string_view text, const RECT* clip, const int* dx, const TabStops* tabs) {
  FontInstance& font = FontOf(dc);
  const FontMetrics& m = font.Metrics();
  Painter painter = dc.MakePainter();
  if (!painter.Ok()) return;
  // Declared outside the block because the new painter is given its address and goes on drawing
  // after the block ends.
  Region clipped;
  if (clip) {
    // The clip rectangle is logical and the painter's region is in device coordinates, hence the
    // added offsets.
    clipped = painter.Clip().Intersect(
        RECT{clip->left + dc.Dx(), clip->top + dc.Dy(), clip->right + dc.Dx(), clip->bottom + dc.Dy()});
    painter = Painter(&painter.Target(), &clipped, painter.Dx(), painter.Dy());
    if (!painter.Ok()) return;
  }
  const uint32_t color = dc.DevicePixel(dc.state.textColor);
  const int baseline = top + m.ascent;
  int penX = x;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (tabs && c == '\t') {
      penX = NextTab(penX, *tabs);
      continue;
    }
    const Glyph& g = font.GlyphFor(c);
    if (!g.coverage.empty())
      painter.Coverage(penX + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), g.width, color,
                       dc.Mono());
    // A given dx replaces both the glyph's advance and the extra spacing, as in ExtTextOut's width
    // sum. Glyphs without coverage, such as blanks, still move the pen.
    penX += dx ? dx[i] : g.advance + dc.state.charExtra;
  }
  // The lines run from x to the final pen position, so they also cover blanks and tabs.
  // underlineOffset counts down from the baseline, strikeOffset up.
  const LOGFONT& log = font.Log();
  if (log.lfUnderline)
    painter.FillRect(RECT{x, baseline + m.underlineOffset, penX, baseline + m.underlineOffset + m.underlineThickness},
                     R2_COPYPEN, color);
  if (log.lfStrikeOut)
    painter.FillRect(RECT{x, baseline - m.strikeOffset, penX, baseline - m.strikeOffset + m.strikeThickness},
                     R2_COPYPEN, color);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  FontObject f;
  f.log = *font;
  // Ends the name even if the caller filled the whole array.
  f.log.lfFaceName[LF_FACESIZE - 1] = 0;
  return AddObject(Entry{std::move(f)});
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = italic;
  log.lfUnderline = underline;
  log.lfStrikeOut = strikeOut;
  log.lfCharSet = charSet;
  log.lfOutPrecision = outPrecision;
  log.lfClipPrecision = clipPrecision;
  log.lfQuality = quality;
  log.lfPitchAndFamily = pitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
  if (faceName) std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&log);
}

namespace {

// A negative count means the text is NUL-terminated. TextOut calls this before its cast to UINT,
// where -1 would become a huge length.
int Length(LPCSTR text, int count) {
  if (!text) return 0;
  return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

}  // namespace

// Measures the run, aligns it, moves the current position if asked, then paints the background and
// the glyphs over it.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // Null text becomes an empty run whatever the count, so a call can fill just the rectangle.
  std::string_view run(text ? text : "", text ? count : 0);
  FontInstance& font = FontOf(*d);
  const FontMetrics& m = font.Metrics();
  int width = 0;
  if (dx)
    for (size_t i = 0; i < run.size(); ++i) width += dx[i];
  else
    width = RunWidth(*d, run);

  UINT align = d->state.textAlign;
  if (align & TA_UPDATECP) {
    x = d->state.position.x;
    y = d->state.position.y;
  }
  int left = x;
  // TA_CENTER includes the bit of TA_RIGHT, so the masked value is compared whole. With x = 100
  // and width 30, right alignment starts at 70 and centring at 85.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int top = y;
  // TA_BASELINE contains the TA_BOTTOM bit, so it has to be tested first.
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - m.ascent;
  else if (align & TA_BOTTOM)
    top = y - m.height;
  if (align & TA_UPDATECP) {
    // The position moves past the text for left alignment and to its start
    // for right alignment.
    if ((align & TA_CENTER) == TA_LEFT) d->state.position.x = x + width;
    if ((align & TA_CENTER) == TA_RIGHT) d->state.position.x = x - width;
  }

  Painter painter = d->MakePainter();
  const uint32_t back = d->DevicePixel(d->state.bkColor);
  const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
  if ((options & ETO_OPAQUE) && rect) {
    painter.FillRect(*rect, R2_COPYPEN, back);
  } else if (d->state.bkMode == OPAQUE && !run.empty()) {
    RECT cell{left, top, left + width, top + m.height};
    // FillRect knows only the DC's clip, so the cell is cut to the ETO_CLIPPED rectangle here.
    if (clip) {
      cell.left = std::max(cell.left, clip->left);
      cell.top = std::max(cell.top, clip->top);
      cell.right = std::min(cell.right, clip->right);
      cell.bottom = std::min(cell.bottom, clip->bottom);
    }
    painter.FillRect(cell, R2_COPYPEN, back);
  }
  if (!run.empty()) DrawRun(*d, left, top, run, clip, dx);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(Length(text, count)), nullptr);
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
  Dc* d = GetDc(dc);
  if (!d || !size) return FALSE;
  std::string_view run(text ? text : "", Length(text, count));
  size->cx = RunWidth(*d, run);
  size->cy = FontOf(*d).Metrics().height;
  return TRUE;
}

// Width goes in the low word and height in the high one: 300 by 16 gives 0x0010012C. Each keeps 16
// bits, and 0 signals failure.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
  SIZE s{0, 0};
  if (!GetTextExtentPoint(dc, text, count, &s)) return 0;
  return static_cast<DWORD>(MAKELONG(s.cx, s.cy));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  Dc* d = GetDc(dc);
  if (!d || !tm) return FALSE;
  FontInstance& font = FontOf(*d);
  const FontMetrics& m = font.Metrics();
  const LOGFONT& log = font.Log();
  *tm = TEXTMETRIC{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = log.lfWeight == FW_DONTCARE ? FW_NORMAL : log.lfWeight;
  tm->tmItalic = log.lfItalic ? 1 : 0;
  tm->tmUnderlined = log.lfUnderline ? 1 : 0;
  tm->tmStruckOut = log.lfStrikeOut ? 1 : 0;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x80;
  tm->tmBreakChar = 0x20;
  BYTE family = log.lfPitchAndFamily & 0xF0;
  // A font that asks for no family reports the one of the face chosen for it.
  if (family == FF_DONTCARE) {
    FaceChoice choice = ChooseFace(log);
    family = choice.category == FaceCategory::Serif  ? FF_ROMAN
             : choice.category == FaceCategory::Mono ? FF_MODERN
             : choice.category == FaceCategory::Symbol ? FF_DECORATIVE
                                                      : FF_SWISS;
  }
  // TMPF_FIXED_PITCH means the reverse of its name: the bit is set for variable-pitch fonts.
  tm->tmPitchAndFamily = family | TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH);
  tm->tmCharSet = log.lfCharSet;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  return TRUE;
}

// Reports the name as requested in the LOGFONT, not the resolved face. For a five-letter name, a
// null buffer returns 6, terminator included; a count of 4 copies three letters and returns 3.
int GetTextFace(HDC dc, int count, LPSTR face) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  auto* f = Get<FontObject>(d->state.font);
  const char* name = f ? f->log.lfFaceName : "";
  int n = static_cast<int>(strnlen(name, LF_FACESIZE));
  if (!face) return n + 1;
  if (count <= 0) return 0;
  n = std::min(n, count - 1);
  std::memcpy(face, name, n);
  face[n] = 0;
  return n;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
  Dc* d = GetDc(dc);
  // Capping last at 0xFF keeps the cast to a byte lossless. The caller's array must hold last -
  // first + 1 widths.
  if (!d || !widths || first > last || last > 0xFF) return FALSE;
  FontInstance& font = FontOf(*d);
  for (UINT c = first; c <= last; ++c) widths[c - first] = font.Advance(static_cast<uint8_t>(c));
  return TRUE;
}

DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabCount, const int* tabStops) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  // Stops are measured from 0 here, as no drawing position is known; the default is one every
  // eight average character widths.
  TabStops tabs{tabCount, tabStops, 0, 8 * FontOf(*d).Metrics().aveCharWidth};
  int w = RunWidth(*d, std::string_view(text ? text : "", Length(text, count)), &tabs);
  return static_cast<DWORD>(MAKELONG(w, FontOf(*d).Metrics().height));
}

LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops, int tabOrigin) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  std::string_view run(text ? text : "", Length(text, count));
  const FontMetrics& m = FontOf(*d).Metrics();
  TabStops tabs{tabCount, tabStops, tabOrigin, 8 * m.aveCharWidth};
  // Measured from x, so tabs reach the same stops as in DrawRun and the background fits the text.
  int w = RunWidth(*d, run, &tabs, x) ;
  if (d->state.bkMode == OPAQUE)
    d->MakePainter().FillRect(RECT{x, y, x + w, y + m.height}, R2_COPYPEN, d->DevicePixel(d->state.bkColor));
  DrawRun(*d, x, y, run, nullptr, nullptr, &tabs);
  return MAKELONG(w, m.height);
}

namespace platform {

// Unlike FontOf, this has no fallback to the default font: a handle that is no font gives an empty
// name.
std::string ResolvedFontFamily(HFONT font) {
  auto* f = Get<FontObject>(font);
  if (!f) return "";
  if (!f->instance) f->instance = FontInstance::Get(f->log);
  return f->instance->Family();
}

}  // namespace platform
