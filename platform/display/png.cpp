// PNG snapshots through libpng's simplified interface. A picture is written
// beside its target and moved over it only once complete.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/display.h"

namespace platform {

// Bad sizes, an empty path or too few pixels fail before anything is written. A failed write or
// rename removes the partial file and leaves an earlier picture at the path as it was.
bool WritePng(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0 || path.empty()) return false;
  if (surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height) return false;
  std::vector<png_byte> rgb(static_cast<size_t>(surface.width) * surface.height * 3);
  size_t at = 0;
  for (uint32_t p : surface.pixels) {
    // The surface may hold more pixels than width times height; going on would write past the end
    // of rgb.
    if (at == rgb.size()) break;
    // 0x00112233 becomes the bytes 11, 22, 33; the top byte is dropped.
    rgb[at++] = static_cast<png_byte>(p >> 16);
    rgb[at++] = static_cast<png_byte>(p >> 8);
    rgb[at++] = static_cast<png_byte>(p);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  const std::string partial = path + ".part";
  const bool written = png_image_write_to_file(&image, partial.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  std::error_code error;
  if (written) std::filesystem::rename(partial, path, error);
  if (!written || error) {
    // Reusing error is fine here, since the result is already decided.
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

// The caller's surface is replaced only after the whole picture has been decoded, so a failure
// leaves it unchanged.
bool ReadPng(const std::string& path, Surface& surface) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read, which fills in the file's own format, and before the buffer size
  // is computed from it.
  image.format = PNG_FORMAT_BGRA;
  // Guards the multiplication below against a header claiming a huge picture.
  constexpr png_uint_32 kLargest = 16384;
  if (image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest) {
    png_image_free(&image);
    return false;
  }
  std::vector<png_byte> bgra(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  Surface result(static_cast<int>(image.width), static_cast<int>(image.height));
  for (size_t i = 0; i < result.pixels.size(); ++i) {
    const png_byte* p = &bgra[i * 4];
    // The bytes 33, 22, 11 become 0x00112233; the alpha in p[3] is ignored.
    result.pixels[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
  }
  png_image_free(&image);
  surface = std::move(result);
  return true;
}

}  // namespace platform
