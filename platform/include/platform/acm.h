// The audio-conversion service: reads any sound file the host's sound-file
// library knows (WAVE of any encoding, FLAC, Ogg, MP3, AIFF, ...) and writes
// it as a plain PCM WAVE file of the bits, channels and rate asked for. One
// conversion code for the command-line tool and the programs' Import.
//
// The service's host libraries (sound files, resampling) sit in a library
// of their own, loaded on the first call here: a program that never
// converts never loads them. Paths are host paths (UTF-8); a program
// resolves its own with platform::ResolvePath first. Error texts name the
// file as it was passed and say why, in the host's words.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#pragma GCC visibility push(default)

namespace platform::acm {

// What the service knows of a sound file.
struct SoundFileFormat {
  std::string container;  // "WAVE", "FLAC", "Ogg", "MP3", "AIFF", ...
  std::string encoding;   // "PCM", "float", "Vorbis", "MPEG layer III", ...
  // Integer PCM in a WAVE file: the programs' own reader may take it as it is.
  bool pcmWave = false;
  int bits = 0;  // sample width of integer PCM, else the encoding's nominal width or 0
  int channels = 0;
  long rate = 0;
  uint64_t frames = 0;
};

// The PCM WAVE file to write.
struct PcmWaveTarget {
  int bits = 8;  // 8 (unsigned) or 16 (signed)
  int channels = 1;  // 1 takes the mean of every channel; 2 doubles a mono source
  long rate = 22050;
  // Triangular dither before 8-bit output, unless the source's own 8-bit
  // samples pass through untouched.
  bool dither = true;
};

// Called after each block with the source frames read so far and the
// source's length in frames; returning false asks the conversion to stop.
using ConvertProgress = std::function<bool(uint64_t done, uint64_t total)>;

enum class ConvertStatus { Converted, Stopped, Failed };

struct ConvertResult {
  ConvertStatus status = ConvertStatus::Failed;
  std::string error;  // set when Failed: "can't read song.mp3: ..."
  uint64_t framesWritten = 0;
};

// Whether the service can serve (its library loads); the reason when not.
bool ServiceAvailable(std::string* error = nullptr);

// The format of a file the service reads; nullopt and the reason in
// `error` for anything else (missing, a folder, not a sound file).
std::optional<SoundFileFormat> QuerySoundFile(const std::string& path, std::string* error = nullptr);

// Converts `source` into `target`. The result is written to a temporary
// file beside the target and renamed over it only when complete: a stop or
// a failure leaves the target as it was. Source and target may be the same
// file. A source without frames gives a valid WAVE file without data.
ConvertResult ConvertToPcmWave(const std::string& source, const std::string& target, const PcmWaveTarget& format,
                               const ConvertProgress& progress = {});

// The name patterns of the sound files the service reads, for file dialogs.
constexpr char kSoundFilePatterns[] = "*.wav;*.flac;*.ogg;*.oga;*.mp3;*.aif;*.aiff";

}  // namespace platform::acm

#pragma GCC visibility pop
