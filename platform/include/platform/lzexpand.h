// LZEXPAND: reading the classic compressed distribution files ("SZDD"
// header, 4096-byte window, LZSS) and plain files alike, as installers
// called it; plus the codec itself for the build tool that writes them.
// A file opened with OF_CREATE is written to a temporary beside it and
// takes the target's name only when a copy into it completed, so a copy
// that fails half-way leaves the old file (or none) behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel.h"

#pragma GCC visibility push(default)

#ifndef W16_API
#define W16_API __attribute__((visibility("default")))
#endif

constexpr int LZERROR_BADINHANDLE = -1;
constexpr int LZERROR_BADOUTHANDLE = -2;
constexpr int LZERROR_READ = -3;  // also a truncated or corrupt compressed file
constexpr int LZERROR_WRITE = -4;
constexpr int LZERROR_GLOBALLOC = -5;
constexpr int LZERROR_GLOBLOCK = -6;
constexpr int LZERROR_BADVALUE = -7;
constexpr int LZERROR_UNKNOWNALG = -8;

// LZStart and LZDone bracket a series of CopyLZFile calls; on this host
// they only keep count.
W16_API int WINAPI LZStart(void);
W16_API void WINAPI LZDone(void);
// OF_READ: opens a compressed or a plain file for reading (LZRead gives the
// expanded bytes). OF_CREATE: creates the target (see above). Returns an
// LZ handle or an LZERROR_ code; fills `info` as OpenFile does.
W16_API HFILE WINAPI LZOpenFile(LPCSTR path, OFSTRUCT FAR* info, WORD style);
// Expands (or copies) the whole source into the target. Bytes written, or
// an LZERROR_ code.
W16_API LONG WINAPI CopyLZFile(HFILE source, HFILE target);
W16_API LONG WINAPI LZCopy(HFILE source, HFILE target);
W16_API int WINAPI LZRead(HFILE file, void FAR* buffer, int bytes);
W16_API void WINAPI LZClose(HFILE file);

namespace platform::lz {

// The header: "SZDD" 88 F0 27 33, the method 'A', the last character of
// the original name (the compressed name ends in '_'), its length.
constexpr size_t kHeaderSize = 14;

// Whether the bytes start with the header.
W16_API bool IsCompressed(std::span<const uint8_t> file);
// Compresses `data` into a complete file. `lastChar` is kept in the header
// for tools that restore the name.
W16_API std::vector<uint8_t> Compress(std::span<const uint8_t> data, char lastChar = 0);
// Expands a complete compressed file; plain files are returned as they
// are. nullopt with an LZERROR_ code for a truncated or corrupt file.
W16_API std::optional<std::vector<uint8_t>> Expand(std::span<const uint8_t> file, int* error = nullptr);

}  // namespace platform::lz

#pragma GCC visibility pop
