// FreeType faces found through fontconfig, sized the way the classic API
// sizes fonts: a positive height is the cell (ascent + descent by the
// font's usWinAscent and usWinDescent), a negative one the character (em)
// height.
#include "font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace platform::gdi {
namespace {

struct FaceKey {
  std::string file;
  int index;
  bool operator<(const FaceKey& o) const { return file != o.file ? file < o.file : index < o.index; }
};

struct Library {
  FT_Library ft = nullptr;
  bool fontconfig = false;
  std::map<FaceKey, FT_Face> faces;  // opened once, closed with the library
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    // The classic bytecode interpreter hints horizontally too, which keeps
    // small bi-level text as legible as the original display's.
    FT_UInt v35 = TT_INTERPRETER_VERSION_35;
    if (ft) FT_Property_Set(ft, "truetype", "interpreter-version", &v35);
    fontconfig = FcInit() == FcTrue;
  }
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

// Sizes hold the library alive, so fonts still cached in GDI objects at
// exit are released before the library whatever the destruction order.
const std::shared_ptr<Library>& LibPtr() {
  static const std::shared_ptr<Library> lib = std::make_shared<Library>();
  return lib;
}

Library& Lib() { return *LibPtr(); }

// Opened faces stay open for the life of the library; sizes are per font.
FT_Face OpenFace(const FaceKey& key) {
  auto& faces = Lib().faces;
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!Lib().ft || FT_New_Face(Lib().ft, key.file.c_str(), key.index, &face) != 0) face = nullptr;
  if (face && !FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  faces[key] = face;
  return face;
}

struct Match {
  FaceKey key;
  std::string family;
  bool italic = false;
  bool bold = false;
};

bool SameFamily(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Asks fontconfig for a family; with `exact` the answer must be that
// family, not a substitute.
bool FindFace(const std::string& family, bool bold, bool italic, bool exact, Match& out) {
  if (!Lib().fontconfig) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* found = nullptr;
  int index = 0, weight = 0, slant = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  FcPatternGetString(match, FC_FAMILY, 0, &found);
  if (ok) {
    out.key = FaceKey{reinterpret_cast<const char*>(file), index};
    out.family = found ? reinterpret_cast<const char*>(found) : family;
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
    if (exact && !SameFamily(out.family, family)) ok = false;
  }
  FcPatternDestroy(match);
  return ok && OpenFace(out.key) != nullptr;
}

int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

struct FontInstance::Impl {
  std::shared_ptr<Library> library = LibPtr();
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  bool antialias = false;
  bool autohint = false;
  bool synthBold = false;
  bool synthItalic = false;
  bool symbolCodes = false;
  ~Impl() {
    if (size) FT_Done_Size(size);
  }
};

FontInstance::~FontInstance() = default;

std::shared_ptr<FontInstance> FontInstance::Open(const LOGFONT& log) {
  // Programs create the same font at every paint; share the sized face.
  static std::map<std::string, std::shared_ptr<FontInstance>> cache;
  std::string key(reinterpret_cast<const char*>(&log), offsetof(LOGFONT, lfFaceName));
  key.append(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() > 256) cache.clear();  // objects keep the instances they hold

  std::shared_ptr<FontInstance> font(new FontInstance());
  font->log_ = log;
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;

  const bool bold = log.lfWeight >= FW_SEMIBOLD;
  const bool italic = log.lfItalic != 0;
  FaceChoice choice = ChooseFace(log);
  impl.symbolCodes = choice.symbolCodes;
  Match match;
  bool found = FindFace(choice.family, bold, italic, true, match) ||
               FindFace(FallbackFamily(choice.category), bold, italic, false, match);
  // Quality 2 (proof) and 4 (anti-aliased) ask for smooth glyphs; the
  // default and draft qualities of the old display were bi-level.
  impl.antialias = log.lfQuality == PROOF_QUALITY || log.lfQuality == ANTIALIASED_QUALITY;

  FontMetrics& m = font->metrics_;
  int cell = log.lfHeight > 0 ? log.lfHeight : 0;
  int em = log.lfHeight < 0 ? -log.lfHeight : 0;
  if (cell == 0 && em == 0) cell = 16;  // height 0: the default size

  if (found) {
    impl.face = OpenFace(match.key);
    impl.synthBold = bold && !match.bold;
    impl.synthItalic = italic && !match.italic;
    font->family_ = match.family;
    FT_Face face = impl.face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double upem = face->units_per_EM;
    double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double winDescent = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
    double emPx = em ? em : cell * upem / (winAscent + winDescent);
    double xEmPx = emPx;
    if (log.lfWidth > 0 && os2 && os2->xAvgCharWidth > 0) xEmPx = log.lfWidth * upem / os2->xAvgCharWidth;
    if (FT_New_Size(face, &impl.size) == 0) {
      FT_Activate_Size(impl.size);
      FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(xEmPx * 64)),
                       static_cast<FT_F26Dot6>(std::lround(emPx * 64)), 72, 72);
    }
    // Small bi-level text takes FreeType's own hinter: it fits stems and gaps
    // to whole pixels so digits stay apart ("100", not "1OO"), where the
    // faces' bytecode runs round glyphs into each other at dialog sizes (up
    // to 10 points, 13 pixels); larger text keeps the faces' own spacing.
    impl.autohint = !impl.antialias && emPx <= 13.5;
    double ys = emPx / upem, xs = xEmPx / upem;
    m.ascent = static_cast<int>(std::lround(winAscent * ys));
    // A cell height asked for is the cell height given.
    m.descent = cell ? cell - m.ascent : static_cast<int>(std::lround(winDescent * ys));
    if (choice.bitmapDialogFace && !cell)
      m.ascent = std::max(m.ascent, static_cast<int>(std::lround(emPx * 1.2)) - m.descent);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(emPx)));
    double lineGap = face->height - (face->ascender - face->descender);
    double hheaExtra = (face->ascender - face->descender + lineGap) - (winAscent + winDescent);
    m.externalLeading = std::max(0, static_cast<int>(std::lround(hheaExtra * ys)));
    m.aveCharWidth = os2 && os2->xAvgCharWidth ? static_cast<int>(std::lround(os2->xAvgCharWidth * xs)) : 0;
    m.maxCharWidth = static_cast<int>(std::lround(face->max_advance_width * xs));
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);
    m.underlineOffset = std::max(1, static_cast<int>(std::lround(-face->underline_position * ys)));
    m.underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * ys)));
    if (os2 && os2->yStrikeoutSize > 0) {
      m.strikeOffset = static_cast<int>(std::lround(os2->yStrikeoutPosition * ys));
      m.strikeThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * ys)));
    } else {
      m.strikeOffset = m.ascent / 3;
    }
    if (m.aveCharWidth == 0) m.aveCharWidth = font->Render('x').advance;
  } else {
    // No usable font on this machine: boxes of a plausible size.
    int h = cell ? cell : em * 5 / 4;
    m.height = h;
    m.ascent = h * 4 / 5;
    m.descent = h - m.ascent;
    m.internalLeading = cell ? h - h * 4 / 5 : 0;
    m.aveCharWidth = std::max(1, h * 2 / 5);
    m.maxCharWidth = h;
    m.strikeOffset = m.ascent / 3;
    font->family_ = choice.family;
  }
  cache[key] = font;
  return font;
}

const Glyph& FontInstance::Render(uint8_t ch) {
  auto it = glyphs_.find(ch);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  Impl& impl = *impl_;
  if (impl.face && impl.size) {
    FT_Face face = impl.face;
    FT_Activate_Size(impl.size);
    char32_t code = impl.symbolCodes ? SymbolCodeToUnicode(ch) : AnsiToUnicode(ch);
    FT_UInt index = FT_Get_Char_Index(face, code);
    FT_Int32 flags = FT_LOAD_DEFAULT | (impl.antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (impl.autohint) flags |= FT_LOAD_FORCE_AUTOHINT;
    if (FT_Load_Glyph(face, index, flags) == 0) {
      FT_GlyphSlot slot = face->glyph;
      if (impl.synthBold) FT_GlyphSlot_Embolden(slot);
      if (impl.synthItalic) FT_GlyphSlot_Oblique(slot);
      g.advance = Round26(slot->advance.x);
      if (FT_Render_Glyph(slot, impl.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y) {
          const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
          }
        }
      }
    }
    // Control characters and missing glyphs still take room, as on the
    // original display.
    if (g.advance == 0 && ch >= 0x20) g.advance = metrics_.aveCharWidth;
  } else if (ch >= 0x20) {
    // A hollow box in place of the glyph.
    g.advance = metrics_.aveCharWidth;
    g.width = std::max(1, g.advance - 1);
    g.height = std::max(1, metrics_.ascent * 3 / 4);
    g.top = g.height;
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    if (ch != ' ')
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          if (y == 0 || x == 0 || y == g.height - 1 || x == g.width - 1) g.coverage[y * g.width + x] = 255;
  }
  return glyphs_.emplace(ch, std::move(g)).first->second;
}

}  // namespace platform::gdi

extern "C" __attribute__((visibility("default"))) const platform::gdi::FontEngine MorveloFontEngine = {
    &platform::gdi::FontInstance::Open,
    [](platform::gdi::FontInstance& font, uint8_t ch) -> const platform::gdi::Glyph& { return font.Render(ch); },
};
