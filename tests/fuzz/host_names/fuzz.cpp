// Host file names to the programs' Windows-1252 and back: any bytes
// convert; a name shown without replacement comes back as it was; no slash
// or NUL appears that the host name did not have (an overlong form must
// not smuggle one in).
#include <cstdint>
#include <string>
#include <string_view>

#include "host_names.h"
#include "platform/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view host(reinterpret_cast<const char*>(data), size);
  bool exact = false;
  const std::string shown = platform::charset::Utf8ToCp1252(host, '_', &exact);
  if (shown != platform::names::Shown(host)) __builtin_trap();
  if (exact && platform::names::HostForm(shown) != host) __builtin_trap();
  for (const char c : {'/', '\0'})
    if (shown.find(c) != std::string::npos && host.find(c) == std::string_view::npos) __builtin_trap();
  // The way back always gives valid UTF-8 that converts to the same bytes.
  if (platform::charset::Utf8ToCp1252(platform::names::HostForm(shown)) != shown) __builtin_trap();
  return 0;
}
