/*
 * Makes up CD audio from a seed and stores it as a disc image: a data file and the text sheet that
 * describes its tracks. Describe first lays the tracks end to end and fits the audio to their
 * total length; the two image writers then add the paths and write both files. The folder has to
 * exist already. The TestDisc they return keeps the samples little-endian whatever the data file
 * holds, so Bytes gives the expected result for both kinds of image.
 */
#include "disc_image.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>

namespace morvelo::test {
namespace {

// Stores one stereo pair as 16-bit little-endian samples, 4 bytes a pair, left first: -2 becomes
// FE FF. The buffer must already reach past the pair. A value beyond 16 bits would wrap, but the
// loudest note here stays at 12000 * 1.4 + 40 = 16840.
void PutPair(std::vector<uint8_t>& out, size_t pair, int left, int right) {
  auto put = [&](size_t at, int v) {
    const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
    out[at] = static_cast<uint8_t>(s & 0xFF);
    out[at + 1] = static_cast<uint8_t>(s >> 8);
  };
  put(pair * 4, left);
  put(pair * 4 + 2, right);
}

// One note: two partials, a quick attack and an exponential decay.
double Note(double t, double frequency, double length) {
  // The attack takes 5 ms, and at the end of the note the decay has reached exp(-3), about 5
  // percent.
  const double envelope = std::min(1.0, t * 200.0) * std::exp(-3.0 * t / length);
  return envelope * (std::sin(2 * std::numbers::pi * frequency * t) + 0.4 * std::sin(4 * std::numbers::pi * frequency * t));
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A second has 75 frames and a minute 4500, so frame 4651 becomes 01:02:01.
std::string Msf(int32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

// Tracks of 300 and 150 frames start at 0 and 300, with the lead-out at 450. Audio that is too
// short for them is filled up with silence, and audio that is too long is cut off.
TestDisc Describe(const std::vector<uint8_t>& audio, const std::vector<int32_t>& trackFrames) {
  TestDisc disc;
  disc.audio = audio;
  int32_t at = 0;
  for (int32_t frames : trackFrames) {
    disc.trackStarts.push_back(at);
    at += frames;
  }
  disc.leadOut = at;
  disc.audio.resize(static_cast<size_t>(at) * kFrame);
  return disc;
}

}  // namespace

std::vector<uint8_t> MusicLikeAudio(int32_t frames, uint32_t seed) {
  // A frame of 2352 bytes holds 588 pairs of 4 bytes.
  const size_t pairs = static_cast<size_t>(frames) * 588;
  std::vector<uint8_t> out(pairs * 4);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> pitch(110.0, 880.0), length(0.15, 0.6), level(3000.0, 12000.0);
  std::uniform_int_distribution<int> noise(-40, 40);
  double noteStart = 0, noteLength = length(random), f1 = pitch(random), f2 = pitch(random), a = level(random);
  for (size_t i = 0; i < pairs; ++i) {
    double t = static_cast<double>(i) / 44100.0 - noteStart;
    // The time beyond the note's end is carried into the next note, so rounding does not add up.
    // One change a sample is enough because a note lasts at least 0.15 seconds.
    if (t >= noteLength) {
      noteStart += noteLength;
      t -= noteLength;
      noteLength = length(random);
      f1 = pitch(random);
      f2 = pitch(random);
      a = level(random);
    }
    PutPair(out, i, static_cast<int>(a * Note(t, f1, noteLength)) + noise(random),
            static_cast<int>(a * 0.8 * Note(t, f2, noteLength)) + noise(random));
  }
  return out;
}

std::vector<uint8_t> NotesBetweenSilences(int32_t frames, uint32_t seed) {
  const size_t pairs = static_cast<size_t>(frames) * 588;
  std::vector<uint8_t> out(pairs * 4, 0);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> silence(2000, 44100), noteLength(200, 600), noise(-30, 30);
  std::uniform_real_distribution<double> pitch(200.0, 1200.0);
  size_t at = static_cast<size_t>(silence(random));
  while (at < pairs) {
    const int n = noteLength(random);
    const double f = pitch(random);
    for (int i = 0; i < n && at + i < pairs; ++i) {
      const double t = i / 44100.0;
      const int v = static_cast<int>(9000 * Note(t, f, n / 44100.0)) + noise(random);
      // The left sample is never 0 inside a note, so exact zeros on the left mark the silences and
      // a note's first and last pair can be told precisely.
      PutPair(out, at + i, v == 0 ? 1 : v, v / 2);
    }
    at += static_cast<size_t>(n) + static_cast<size_t>(silence(random));
  }
  return out;
}

std::vector<uint8_t> TestDisc::Bytes(int64_t at, size_t length) const {
  std::vector<uint8_t> out(length, 0);
  for (size_t i = 0; i < length; ++i) {
    // The range may begin before the disc or run past its end: 8 bytes from -4 are four zeros and
    // then the first four bytes of the audio.
    const int64_t from = at + static_cast<int64_t>(i);
    if (from >= 0 && from < static_cast<int64_t>(audio.size())) out[i] = audio[static_cast<size_t>(from)];
  }
  return out;
}

TestDisc WriteCueImage(const std::filesystem::path& folder, const std::vector<uint8_t>& audio,
                       const std::vector<int32_t>& trackFrames, const std::string& cueName, const std::string& binName) {
  TestDisc disc = Describe(audio, trackFrames);
  disc.cue = (folder / cueName).string();
  disc.bin = (folder / binName).string();
  WriteFile(disc.bin, disc.audio);
  std::ofstream cue(disc.cue, std::ios::trunc);
  cue << "FILE \"" << binName << "\" BINARY\r\n";
  // Only start times are written, counted from the beginning of the data file, so the first track
  // is at 00:00:00 and a track's length follows from the next start.
  for (size_t t = 0; t < trackFrames.size(); ++t) {
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", t + 1);
    cue << "  TRACK " << number << " AUDIO\r\n    INDEX 01 " << Msf(disc.trackStarts[t]) << "\r\n";
  }
  return disc;
}

TestDisc WriteTocImage(const std::filesystem::path& folder, const std::vector<uint8_t>& audio,
                       const std::vector<int32_t>& trackFrames) {
  TestDisc disc = Describe(audio, trackFrames);
  disc.cue = (folder / "DISC.TOC").string();
  disc.bin = (folder / "disc.raw").string();
  std::vector<uint8_t> swapped = disc.audio;
  // Swaps the two bytes of each sample in a copy, which leaves disc.audio little-endian for
  // comparisons.
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  WriteFile(disc.bin, swapped);
  std::ofstream toc(disc.cue, std::ios::trunc);
  toc << "CD_DA\n\n";
  for (size_t t = 0; t < trackFrames.size(); ++t) {
    toc << "// Track " << t + 1 << "\nTRACK AUDIO\nNO COPY\nNO PRE_EMPHASIS\nTWO_CHANNEL_AUDIO\n";
    // Unlike the cue sheet, each line gives the track's start within the data file and then its
    // length.
    toc << "FILE \"disc.raw\" " << Msf(disc.trackStarts[t]) << " " << Msf(trackFrames[t]) << "\n\n";
  }
  return disc;
}

uint32_t BitwiseCrc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    // The subtraction gives all ones when the lowest bit is set and 0 otherwise, so the polynomial
    // is applied only for a set bit. Empty input gives 0.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

}  // namespace morvelo::test
