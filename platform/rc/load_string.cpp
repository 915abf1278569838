// LoadString over string tables compiled as the original kept them: blocks
// of sixteen strings, block n holding ids (n-1)*16 to n*16-1, each string a
// length byte and its characters.
#include <algorithm>

#include "byte_reader.h"
#include "platform/kernel.h"
#include "platform/resources.h"

int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  const auto block = platform::rc::FindResourceData(instance, MAKEINTRESOURCE((id >> 4) + 1), RT_STRING);
  platform::rc::ByteReader reader(block);
  for (UINT index = 0; index < (id & 15u); ++index) reader.Take(reader.Byte());
  const auto length = reader.Byte();
  const auto text = reader.Take(length);
  if (reader.failed || length == 0) return 0;
  const int copied = std::min<int>(length, size - 1);
  std::copy_n(text.begin(), copied, buffer);
  buffer[copied] = '\0';
  return copied;
}
