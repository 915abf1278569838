// Help files: the compiled form the viewer reads and the text source the
// help compiler reads. A source that parses compiles to a file that reads
// back with the same topics.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/winhelp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto file = platform::help::ReadHelpFile(bytes)) {
    for (const auto& topic : file->topics) file->Find(topic.keyword);
  }
  std::string error;
  const auto source = platform::help::ParseHelpSource(bytes, &error);
  if (!source) return 0;
  const auto back = platform::help::ReadHelpFile(platform::help::CompileHelpFile(*source));
  if (!back || back->topics.size() != source->topics.size()) __builtin_trap();
  for (size_t i = 0; i < back->topics.size(); ++i) {
    if (back->topics[i].keyword != source->topics[i].keyword || back->topics[i].title != source->topics[i].title ||
        back->topics[i].paragraphs != source->topics[i].paragraphs)
      __builtin_trap();
  }
  return 0;
}
