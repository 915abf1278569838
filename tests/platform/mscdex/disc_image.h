// Small disc images for the CD tests, written in the test's own folder:
// a BIN/CUE (or a cdrdao TOC) with audio made up on the spot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace morvelo::test {

constexpr int32_t kFrame = 2352;

// Audio that never repeats itself: notes of changing pitch and loudness
// with a little noise, so every stretch of 147 sample pairs is unique.
std::vector<uint8_t> MusicLikeAudio(int32_t frames, uint32_t seed);
// Short notes (a few hundred pairs) between stretches of exact digital
// silence up to a second long.
std::vector<uint8_t> NotesBetweenSilences(int32_t frames, uint32_t seed);

struct TestDisc {
  std::string cue;                   // or the .toc
  std::string bin;
  std::vector<uint8_t> audio;        // the whole disc, little-endian, sector 0 first
  std::vector<int32_t> trackStarts;  // HSG sectors
  int32_t leadOut = 0;
  // The disc's bytes from byte `at` (of the whole disc), silence outside.
  std::vector<uint8_t> Bytes(int64_t at, size_t length) const;
};

// Tracks of the given lengths in frames, one data file. `binName` other
// than the cue's own name tests the FILE line.
TestDisc WriteCueImage(const std::filesystem::path& folder, const std::vector<uint8_t>& audio,
                       const std::vector<int32_t>& trackFrames, const std::string& cueName = "DISC.CUE",
                       const std::string& binName = "DISC.BIN");
// A cdrdao TOC image: the data file holds the samples big-endian.
TestDisc WriteTocImage(const std::filesystem::path& folder, const std::vector<uint8_t>& audio,
                       const std::vector<int32_t>& trackFrames);

// The CRC-32 of zlib and of the best-known Windows ripper's copy CRC,
// computed bit by bit, to check copies' CRCs against.
uint32_t BitwiseCrc32(const std::vector<uint8_t>& bytes);

}  // namespace morvelo::test
