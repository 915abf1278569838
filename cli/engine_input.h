// The input of an engine command, read as the program reads a sound: the
// WAVE reader's checks and messages first. A PCM WAVE file of the form the
// engine works on is used as it is; any other sound file the conversion
// service reads (other PCM widths or channels, float WAVE, FLAC, Ogg, MP3)
// is converted to 8-bit mono into a temporary copy, with one line saying
// so; anything else is refused with the reader's message. With --raw the
// file goes to the engine untouched, as it always did.
#pragma once

#include <optional>
#include <string>

#include "cli_common.h"
#include "wave/current_wave.h"

namespace cli {

// Loads `path` into `wave` with the program's WAVE reader, its boxes kept
// rather than shown; false with the reader's refusal ("This is not a WAVE
// file.").
bool ReadWave(const std::string& path, WaveRecord& wave, std::string& refusal);

enum class EngineForm {
  EightBitMono,    // stretch, filter
  EightOrSixteen,  // optimize: 8- or 16-bit PCM of any channels and rate
};

class EngineInput {
 public:
  EngineInput() = default;
  ~EngineInput();
  EngineInput(const EngineInput&) = delete;
  EngineInput& operator=(const EngineInput&) = delete;

  // Before Open: the sound the reader loads to judge the file is kept for
  // TakeWave when the engine works on the file as it is.
  void KeepWave() { keep_ = true; }
  // kExitSuccess, or the exit status after the reason was printed.
  int Open(const std::string& argument, bool raw, EngineForm form);
  // Moves the kept sound into `wave` (whatever it held is released); false
  // when none was kept (a converted copy, a file the reader refuses).
  bool TakeWave(WaveRecord& wave);
  // The file the engine reads: the user's, or the converted copy.
  const std::string& Path() const { return copy_.empty() ? file_.Path() : copy_; }
  const std::string& Name() const { return file_.Name(); }
  // The sample rate of what the engine reads, and its length in seconds
  // (0 when unknown: --raw of a file the reader refuses).
  long Rate() const { return rate_; }
  double Seconds() const { return seconds_; }
  // The bytes of its data chunk, as far as the reader tells.
  std::optional<unsigned long> DataBytes() const { return bytes_; }
  bool Converted() const { return !copy_.empty(); }

 private:
  int Convert(const std::string& description, long rate);

  InputFile file_;
  std::string copy_;
  long rate_ = 0;
  double seconds_ = 0;
  std::optional<unsigned long> bytes_;
  bool keep_ = false;
  WaveRecord wave_{};
};

}  // namespace cli
