// Fonts through the font library's plug-in, opened with the first font a
// program asks for.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font_engine.h"
#include "platform/module.h"

namespace platform::gdi {
namespace {

const FontEngine& Engine() {
  static const FontEngine* const engine = [] {
    std::string whyNot;
    const auto* found = static_cast<const FontEngine*>(HostPluginEntry("libw16fonts.so", "MorveloFontEngine", &whyNot));
    if (!found) {
      // The plug-in is part of the layer: without it no text can be drawn.
      std::fprintf(stderr, "morvelo: cannot load the fonts: %s\n", whyNot.c_str());
      std::exit(1);
    }
    return found;
  }();
  return *engine;
}

}  // namespace

std::shared_ptr<FontInstance> FontInstance::Get(const LOGFONT& log) { return Engine().open(log); }

const Glyph& FontInstance::GlyphFor(uint8_t ch) { return Engine().render(*this, ch); }

}  // namespace platform::gdi
