// The CD driver stand-in: interrupt 2Fh functions 1500h (drive letters) and
// 1510h (send device request) as the CD extensions for DOS answer them,
// reading each request from simulated conventional memory (platform/dpmi.h)
// byte for byte. Requests are answered from one drive backend: libcdio (a
// real drive, or a BIN/CUE, TOC or NRG image), simulated (an image with a
// seeded fault model), or none (no disc, drive not ready).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform::mscdex {

// ---- Choosing the source ----------------------------------------------------

enum class SourceKind {
  Automatic,  // the real drive if libcdio finds one, else the demo disc beside the program
  Drive,      // `path`: a device (/dev/sr0) or an image (.cue, .toc, .nrg)
  Simulated,  // `path` (or the automatic choice when empty) read through the fault model
  None,       // no disc: every media request answers "drive not ready"
};

struct ReadErrorAt {
  int32_t sector;  // HSG; a read that covers it fails
  int times = -1;  // how many reads fail before it reads; -1: every read
};

struct FaultModel {
  int jitterPairs = 0;  // each read starts up to this many sample pairs early or late
  uint32_t seed = 1;
  std::vector<ReadErrorAt> readErrors;
  bool notReady = false;
  int changeAfterRequests = -1;  // the disc counts as changed after that many requests
};

struct Source {
  SourceKind kind = SourceKind::Automatic;
  std::string path;
  FaultModel faults;
};

// The text form used in settings files and on command lines:
//   auto | none | <device or image path>
//   simulated[;image=PATH][;jitter=PAIRS][;seed=N][;errors=S[:TIMES],S...][;notready][;change=REQUESTS]
// nullopt with `error` set for text it cannot read.
std::optional<Source> ParseSource(std::string_view text, std::string& error);

// Opens the source for the requests that follow. Returns an empty string on
// success, else a message for the user; the drive then answers "drive not
// ready" until another source is set.
std::string SetSource(const Source& source);
// Takes the source and the drive letter from the [cdrom] section of the
// layer's PLATFORM.INI (platform_ini.h). The stand-in does this itself on
// its first request when nothing was set before; returns what SetSource
// returned, or the reason the setting could not be read.
std::string UsePlatformSettings();
// What the drive reads from now, for messages ("demo disc /x/DEMODISC.CUE").
std::string SourceDescription();
// The demo disc the automatic choice falls back to: DEMODISC.CUE in the
// running program's data folder.
std::string DemoDiscPath();

// The drive letter index (0 = A:) the stand-in serves; D: unless the
// settings or this call say otherwise; -1 hands the choice back to the
// settings.
void SetDriveLetter(int index);
int DriveLetter();

// ---- Playing on an image --------------------------------------------------------

// Reads raw frames (2352 bytes each, 44100 Hz 16-bit stereo little-endian)
// from the current disc; out.size() is a multiple of 2352. Thread-safe, so
// an audio thread may call it. False when the frames cannot be read.
using FrameReader = std::function<bool(int32_t sector, std::span<BYTE> out)>;

// Where a disc that cannot play by itself (an image, or a drive without
// audio control) sends its audio. The stand-in calls Start on PLAY AUDIO
// and Stop on STOP AUDIO, a new play or a source change, on the program
// thread; the head position meanwhile follows the clock, not the output.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual bool Start(FrameReader read, int32_t firstSector, int32_t sectorCount) = 0;
  virtual void Stop() = 0;
};

// Binds the output (none by default: the head moves, nothing sounds).
std::shared_ptr<AudioOutput> SetAudioOutput(std::shared_ptr<AudioOutput> output);

// What a window program binds: the audio of an image goes to the wave
// output device, and the head moves on the display's clock. Needs the
// window layer's message loop (the output refills on a timer).
void UseWaveOutput();

// Milliseconds of the clock the simulated head moves on (75 frames a
// second). The host's monotonic clock until a display binds its own.
using Clock = std::function<DWORD()>;
Clock SetClock(Clock clock);

// ---- Observation (tests, diagnostics) -------------------------------------------

// One device request as the stand-in received it, before answering: the
// request header (as many bytes as the command uses) and, for IOCTL, the
// control block (the transfer length given in the request).
struct ReceivedRequest {
  WORD segment;
  WORD offset;
  std::vector<BYTE> header;
  std::vector<BYTE> control;
};
using RequestObserver = std::function<void(const ReceivedRequest&)>;
RequestObserver SetRequestObserver(RequestObserver observer);

// Hooks interrupt 2Fh again (the library hooks it when it loads; tests that
// replace the hook call this to restore the stand-in).
void InstallDriver();

}  // namespace platform::mscdex

#pragma GCC visibility pop
