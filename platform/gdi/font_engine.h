// Fonts as the painter draws them: a LOGFONT resolved through the face
// mapping to a FreeType face at a pixel size, with the metrics the classic
// API reports and a cache of rendered glyphs. Monochrome glyphs unless the
// font asks for anti-aliasing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

struct Glyph {
  int advance = 0;        // pixels to the next character
  int left = 0, top = 0;  // bitmap offset from the pen position on the baseline (top is up)
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height, 0..255
};

struct FontMetrics {
  int height = 0, ascent = 0, descent = 0;
  int internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int underlineOffset = 0, underlineThickness = 1;  // offset below the baseline
  int strikeOffset = 0, strikeThickness = 1;        // offset above the baseline
  bool fixedPitch = false;
};

class FontInstance {
 public:
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  // Never fails: an unknown face falls back to the nearest family, and a
  // machine without fonts gets empty boxes of the right size.
  static std::shared_ptr<FontInstance> Get(const LOGFONT& log);

  const LOGFONT& Log() const { return log_; }
  const FontMetrics& Metrics() const { return metrics_; }
  const std::string& Family() const { return family_; }
  const Glyph& GlyphFor(uint8_t ch);
  int Advance(uint8_t ch) { return GlyphFor(ch).advance; }

  // The font library's side of Get and GlyphFor, in the plug-in
  // libw16fonts.so: the painter loads it with the first font, so programs
  // that draw no text never load FreeType and fontconfig.
  static std::shared_ptr<FontInstance> Open(const LOGFONT& log);
  const Glyph& Render(uint8_t ch);

 private:
  struct Impl;
  FontInstance() = default;
  LOGFONT log_{};
  FontMetrics metrics_;
  std::string family_;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<uint8_t, Glyph> glyphs_;
};

// The plug-in's entry, MorveloFontEngine.
struct FontEngine {
  std::shared_ptr<FontInstance> (*open)(const LOGFONT& log);
  const Glyph& (*render)(FontInstance& font, uint8_t ch);
};

// What a face name (with pitch, family and character set) maps to.
enum class FaceCategory { Sans, Serif, Mono, Symbol };
struct FaceChoice {
  std::string family;  // the family asked of fontconfig
  FaceCategory category = FaceCategory::Sans;
  bool symbolCodes = false;  // characters are symbol-font codes
  // The original's bitmap dialog faces ("MS Sans Serif", "Helv") had a
  // taller cell than the outline faces standing in for them: 13 pixels at
  // 8 points (11-pixel characters), 16 at 10, 20 at 12, about 1.2 times
  // the character height, the extra as internal leading above the letters.
  bool bitmapDialogFace = false;
};
FaceChoice ChooseFace(const LOGFONT& log);
std::string FallbackFamily(FaceCategory category);
// The Unicode character drawn for an ANSI byte, or for a symbol-font code.
char32_t AnsiToUnicode(uint8_t ch);
char32_t SymbolCodeToUnicode(uint8_t ch);

}  // namespace platform::gdi
