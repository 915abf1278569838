#include "engine_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "conversion.h"
#include "platform/acm.h"
#include "platform/msgbox.h"

namespace cli {

namespace {

// The engines work at the rate the program records at; a sound at a lower
// rate keeps its own.
constexpr long kEngineRate = 22050;
// The copy is a PCM WAVE file with the canonical header: its samples are
// all that follows these bytes.
constexpr std::uintmax_t kWaveHeaderBytes = 44;

// The reader's verdict on a file, its boxes kept rather than shown.
struct ReaderVerdict {
  bool read = false;
  int bits = 0, channels = 0;
  long rate = 0;
  unsigned long bytes = 0, bytesPerSecond = 0;
  std::string refusal;
};

// Runs one of the reader's calls with its boxes kept; false, with the last
// box as the refusal (a playback warning may come before it), when it fails.
template <typename Call>
bool WithReaderBoxes(Call call, std::string& refusal) {
  auto boxes = std::make_shared<platform::ScriptedMessageBoxPresenter>();
  const auto previous = platform::SetMessageBoxPresenter(boxes);
  const bool read = call() != 0;
  platform::SetMessageBoxPresenter(previous);
  if (!read) refusal = boxes->Calls().empty() ? "the WAVE reader refuses it" : boxes->Calls().back().text;
  return read;
}

// With `wave`, the sound the reader loaded stays there (released unless the
// caller keeps it). Without, only the reader's checks run: an engine that
// reads the file itself would gain nothing from a copy of its samples but a
// pass over them.
// With dataOffset as well, the kept sound's samples are left unread
// (ReadWave).
ReaderVerdict ReadAsTheProgramDoes(const std::string& path, WaveRecord* wave, DWORD* dataOffset) {
  ReaderVerdict verdict;
  WaveFacts facts{};
  if (wave) {
    verdict.read = ReadWave(path, *wave, verdict.refusal, dataOffset);
    if (verdict.read) facts = WaveFacts{*wave->format, wave->formatLength, wave->sampleLength};
  } else {
    verdict.read = WithReaderBoxes([&] { return InspectWaveFile(path.c_str(), &facts); }, verdict.refusal);
  }
  if (verdict.read) {
    verdict.bits = facts.format.wBitsPerSample;
    verdict.channels = facts.format.wf.nChannels;
    verdict.rate = static_cast<long>(facts.format.wf.nSamplesPerSec);
    verdict.bytes = facts.sampleLength;
    verdict.bytesPerSecond = facts.format.wf.nAvgBytesPerSec;
  }
  return verdict;
}

std::string Channels(int channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + "-channel";
}

// Whether the file can be opened at all, with the system's reason.
int CheckReadable(const std::string& path, const std::string& name) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int reason = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) reason = EISDIR;
    ::close(fd);
  }
  if (reason == 0) return kExitSuccess;
  PrintError("can't open " + name + " for reading: " + std::strerror(reason));
  return kExitFailure;
}

}  // namespace

bool ReadWave(const std::string& path, WaveRecord& wave, std::string& refusal, DWORD* dataOffset) {
  return WithReaderBoxes(
      [&] { return dataOffset ? LoadWaveFileUnread(path.c_str(), &wave, dataOffset) : LoadWaveFile(path.c_str(), &wave); },
      refusal);
}

EngineInput::~EngineInput() {
  ReleaseWave(&wave_);
  if (!copy_.empty()) RemoveTemporary(copy_);
}

bool EngineInput::TakeWave(WaveRecord& wave) {
  if (!wave_.loaded) return false;
  ReleaseWave(&wave);
  wave = wave_;
  wave_ = WaveRecord{};
  return true;
}

int EngineInput::Open(const std::string& argument, bool raw, EngineForm form) {
  if (const int status = file_.Open(argument); status != kExitSuccess) return status;
  if (const int status = CheckReadable(file_.Path(), Name()); status != kExitSuccess) return status;
  const ReaderVerdict verdict =
      ReadAsTheProgramDoes(file_.Path(), keep_ ? &wave_ : nullptr, unread_ ? &dataOffset_ : nullptr);
  if (verdict.read) bytes_ = verdict.bytes;
  // The engine reads the user's file itself unless it takes this load.
  const auto keepIfAsked = [&] {
    if (!keep_) ReleaseWave(&wave_);
  };
  if (raw) {
    keepIfAsked();
    // Every byte is a sample at the header's rate.
    rate_ = verdict.rate;
    seconds_ = verdict.rate > 0 ? static_cast<double>(verdict.bytes) / static_cast<double>(verdict.rate) : 0;
    return kExitSuccess;
  }
  if (verdict.read) {
    rate_ = verdict.rate;
    seconds_ = verdict.bytesPerSecond > 0
                   ? static_cast<double>(verdict.bytes) / static_cast<double>(verdict.bytesPerSecond)
                   : 0;
    const bool usable = form == EngineForm::EightBitMono ? verdict.bits == 8 && verdict.channels == 1
                                                         : verdict.bits == 8 || verdict.bits == 16;
    if (usable) {
      keepIfAsked();
      return kExitSuccess;
    }
    ReleaseWave(&wave_);
    return Convert(std::to_string(verdict.bits) + "-bit " + Channels(verdict.channels) + " " +
                       std::to_string(verdict.rate) + " Hz",
                   verdict.rate);
  }
  // Not a WAVE file the reader takes: a sound file of another kind the
  // service reads is converted; anything else, a plain PCM WAVE file the
  // reader refuses (empty, cut short) included, is refused as the program
  // would refuse it.
  std::string serviceReason;
  const auto format = platform::acm::QuerySoundFile(file_.Path(), &serviceReason);
  if (!format || format->pcmWave) {
    PrintError("can't read " + Name() + ": " + verdict.refusal);
    PrintDetail(serviceReason);
    return kExitFailure;
  }
  std::string description = format->container;
  // PCM goes without saying, as does MPEG layer III in an MP3 file.
  if (format->encoding != "PCM" && format->container != "MP3") description += " " + format->encoding;
  if (format->bits > 0) description += " " + std::to_string(format->bits) + "-bit";
  description += " " + Channels(format->channels) + " " + std::to_string(format->rate) + " Hz";
  return Convert(description, format->rate);
}

int EngineInput::Convert(const std::string& description, long rate) {
  platform::acm::PcmWaveTarget target;
  target.bits = 8;
  target.channels = 1;
  target.rate = rate <= kEngineRate ? rate : kEngineRate;
  PrintNote(Name() + " is " + description + "; working on an 8-bit mono " + std::to_string(target.rate) +
            " Hz copy");
  copy_ = MakeTemporary(".wav");
  if (copy_.empty()) return kExitFailure;
  const int status = ConvertSound({file_.Path(), Name()}, {copy_, "the copy " + copy_}, target, "Converting");
  if (status != kExitSuccess) {
    RemoveTemporary(copy_);
    copy_.clear();
    return status;
  }
  rate_ = target.rate;
  std::error_code error;
  const auto size = std::filesystem::file_size(copy_, error);
  bytes_ = error || size < kWaveHeaderBytes ? 0 : static_cast<unsigned long>(size - kWaveHeaderBytes);
  seconds_ = static_cast<double>(*bytes_) / static_cast<double>(rate_);
  return kExitSuccess;
}

}  // namespace cli
