// Real drives and disc images through libcdio. Our layer works around
// libcdio 2.1's habits with images: the BIN/CUE driver opens the file named
// like the cue with ".bin" (we read the FILE line ourselves and point
// libcdio at that file), the TOC driver looks for data files in the current
// folder (we hand it the sheet with absolute names), a read that crosses
// the lead-out reports success with part of the buffer unfilled (we never
// ask past the lead-out), TOC images keep big-endian samples (we swap
// them), and images answer no audio control (the stand-in plays them
// through its own head).
#include <cdio/cdio.h>
#include <cdio/audio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "backend.h"
#include "image_files.h"
#include "image_sheets.h"

namespace fs = std::filesystem;

namespace platform::mscdex {
namespace {

// libcdio reports problems on standard error by default; our callers turn
// failures into status words and messages of their own.
void QuietLog(cdio_log_level_t, const char[]) {}

// The initializer of a local static runs once, so the first call installs the handler and later
// calls do nothing. Both public entry points call this before they touch libcdio.
void SilenceLibcdio() {
  static const bool once = (cdio_log_set_handler(QuietLog), true);
  (void)once;
}

bool HasExtension(const std::string& path, const char* extension) {
  const std::string ext = fs::path(path).extension().string();
  return strcasecmp(ext.c_str(), extension) == 0;
}

// `unique_ptr` skips the deleter for null, so a failed open never reaches `cdio_destroy`.
struct CdioCloser {
  void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// Serves drives and images alike, told apart by `device_`. ReadDisc has to succeed before ReadRaw
// or ReadCooked, because both need the lead-out and the track table it loads. An image is loaded
// once; a drive is reopened when its disc changed or when no table could be loaded yet.
class Libcdio final : public DriveBackend {
 public:
  Libcdio(std::string source, std::string description, bool device)
      : source_(std::move(source)), description_(std::move(description)), device_(device) {}

  // Holds the folder with the prepared sheet, which `source_` may name. It is declared before
  // `cdio_`, so on destruction the libcdio handle closes first.
  std::unique_ptr<ImageFolder> folder;
  // When set, ReadRaw takes its frames from here and not from libcdio; the track table and cooked
  // reads still go through libcdio.
  std::unique_ptr<RawFile> raw;
  // Indexed by the track number itself, so track 1 is element 1. Empty means that no track needs
  // swapping.
  std::vector<bool> bigEndianTrack;
  // Has to be set before Open, which passes it to libcdio.
  driver_id_t driver = DRIVER_DEVICE;
  // Why the track table was refused or cut, if it was.
  std::string fault;

  // A failed open leaves `cdio_` null, and the other methods then answer NotReady or Unsupported.
  // The table counts as unloaded even on success, so the next ReadDisc builds it from the new
  // handle.
  bool Open() {
    cdio_.reset(cdio_open(source_.c_str(), driver));
    loaded_ = false;
    return cdio_ != nullptr;
  }

  std::string Describe() const override { return description_; }

  DeviceError ReadDisc(Disc& disc) override {
    // A drive that had no readable disc stays unloaded, so each call opens it again and finds a
    // disc inserted in the meantime. An image skips this and keeps the handle from OpenImage.
    if (device_ && (stale_ || !loaded_)) {
      stale_ = false;
      if (!Open()) return DeviceError::NotReady;
    }
    if (!cdio_) return DeviceError::NotReady;
    if (!loaded_ && !Load()) return DeviceError::NotReady;
    disc = disc_;
    return DeviceError::None;
  }

  // Only the answer 1 means a change; 0 and libcdio's negative error codes do not. The handle is
  // not reopened here: `stale_` leaves that to the next ReadDisc, since the current request is
  // answered with the disk change alone.
  bool TakeMediaChange() override {
    if (!device_ || !cdio_ || cdio_get_media_changed(cdio_.get()) != 1) return false;
    stale_ = true;
    return true;
  }

  DeviceError ReadRaw(int32_t sector, std::span<BYTE> out) override {
    if (!cdio_ || !loaded_) return DeviceError::NotReady;
    // The lambda sees just the frames on the disc. For 5 frames from sector -2, ReadWithinDisc
    // zeroes the first two and calls it with `first` 0 and the remaining three.
    return ReadWithinDisc(sector, out, disc_.leadOut, [this](int32_t first, std::span<BYTE> part) {
      if (raw) {
        if (!raw->Read(first, part)) return DeviceError::ReadFault;
        SwapBigEndian(first, part);
        return DeviceError::None;
      }
      // Chunks keep each request within what drives accept in one command.
      constexpr int32_t kChunk = 32;
      const int32_t count = static_cast<int32_t>(part.size() / kFrameBytes);
      // 70 frames are read as 32, 32 and 6. A chunk that fails ends the read, with the earlier
      // chunks already in the buffer.
      for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = std::min(kChunk, count - done);
        BYTE* at = part.data() + static_cast<size_t>(done) * kFrameBytes;
        if (cdio_read_audio_sectors(cdio_.get(), at, first + done, static_cast<uint32_t>(n)) != DRIVER_OP_SUCCESS)
          return DeviceError::ReadFault;
        // The chunk's own first sector is passed, because the byte order is looked up by track and
        // a later chunk may lie in another track.
        SwapBigEndian(first + done, std::span<BYTE>(at, static_cast<size_t>(n) * kFrameBytes));
      }
      return DeviceError::None;
    });
  }

  DeviceError ReadCooked(int32_t sector, std::span<BYTE> out) override {
    if (!cdio_ || !loaded_) return DeviceError::NotReady;
    const int32_t count = static_cast<int32_t>(out.size() / kCookedBytes);
    // Unlike ReadRaw, nothing is padded here: a range that leaves the disc at either end is
    // refused as a whole.
    if (sector < 0 || sector + count > disc_.leadOut) return DeviceError::SectorNotFound;
    // The whole range is checked before reading, so a request that runs from a data track into an
    // audio track fails without touching the buffer.
    for (int32_t i = 0; i < count; ++i) {
      const Track* track = disc_.At(sector + i);
      if (!track || track->audio) return DeviceError::UnknownMedia;
    }
    if (count == 0) return DeviceError::None;
    // The `false` asks for 2048-byte sectors, which is the size `count` was worked out with.
    return cdio_read_mode1_sectors(cdio_.get(), out.data(), sector, false, static_cast<uint32_t>(count)) ==
                   DRIVER_OP_SUCCESS
               ? DeviceError::None
               : DeviceError::ReadFault;
  }

  // The end address is that of the sector after the last one played. libcdio's conversion adds the
  // two-second pregap, so sector 0 becomes 00:02:00. For an image, Unsupported sends the caller to
  // its own audio output.
  AudioControl Play(int32_t sector, int32_t count) override {
    if (!device_ || !cdio_) return AudioControl::Unsupported;
    msf_t start, end;
    cdio_lsn_to_msf(sector, &start);
    cdio_lsn_to_msf(sector + count, &end);
    return Control(cdio_audio_play_msf(cdio_.get(), &start, &end));
  }

  AudioControl Stop() override {
    if (!device_ || !cdio_) return AudioControl::Unsupported;
    return Control(cdio_audio_stop(cdio_.get()));
  }

  // The absolute address counts from the start of the pregap and the conversion takes that off
  // again: 00:02:00 gives sector 0. No value means an image or a failed subchannel read, and the
  // caller then uses its simulated head.
  std::optional<int32_t> HeadPosition() override {
    auto sub = Subchannel();
    if (!sub) return std::nullopt;
    return static_cast<int32_t>(cdio_msf_to_lsn(&sub->abs_addr));
  }

  // A paused or completed play gives false, which differs from no value: that means the drive
  // could not tell.
  std::optional<bool> AudioPlaying() override {
    auto sub = Subchannel();
    if (!sub) return std::nullopt;
    return sub->audio_status == CDIO_MMC_READ_SUB_ST_PLAY;
  }

 private:
  // A command the drive refuses as not permitted counts as Unsupported, so the caller plays the
  // audio itself and does not fail the request.
  static AudioControl Control(driver_return_code_t result) {
    if (result == DRIVER_OP_SUCCESS) return AudioControl::Done;
    if (result == DRIVER_OP_UNSUPPORTED || result == DRIVER_OP_NOT_PERMITTED) return AudioControl::Unsupported;
    return AudioControl::Failed;
  }

  std::optional<cdio_subchannel_t> Subchannel() {
    if (!device_ || !cdio_) return std::nullopt;
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(cdio_.get(), &sub) != DRIVER_OP_SUCCESS) return std::nullopt;
    return sub;
  }

  // The table is built in a local Disc and moved to `disc_` only once it is accepted, so a refused
  // table leaves `loaded_` false and the old `disc_` untouched.
  bool Load() {
    const track_t first = cdio_get_first_track_num(cdio_.get());
    const track_t tracks = cdio_get_num_tracks(cdio_.get());
    if (first == CDIO_INVALID_TRACK || tracks == CDIO_INVALID_TRACK || tracks == 0) return false;
    Disc disc;
    disc.first = first;
    // Numbering need not begin at 1: first track 3 with 4 tracks gives last track 6.
    disc.last = first + tracks - 1;
    for (int t = disc.first; t <= disc.last; ++t) {
      const auto number = static_cast<track_t>(t);
      const bool audio = cdio_get_track_format(cdio_.get(), number) == TRACK_FORMAT_AUDIO;
      using namespace request;
      // The low half starts as the ADR value and each flag adds a bit in the high half. Only a
      // definite answer sets a flag; where libcdio reports an error or does not know, the bit
      // stays clear.
      BYTE control = kAdrPosition;
      if (!audio) control |= kDataTrack;
      if (cdio_get_track_channels(cdio_.get(), number) == 4) control |= kFourChannels;
      if (cdio_get_track_copy_permit(cdio_.get(), number) == CDIO_TRACK_FLAG_TRUE) control |= kCopyPermitted;
      if (cdio_get_track_preemphasis(cdio_.get(), number) == CDIO_TRACK_FLAG_TRUE) control |= kPreEmphasis;
      disc.tracks.push_back({t, cdio_get_track_lsn(cdio_.get(), number), control, audio});
    }
    disc.leadOut = cdio_get_track_lsn(cdio_.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (disc.leadOut == CDIO_INVALID_LSN || disc.leadOut <= 0) return false;
    // Each track starts after the one before it and before the lead-out;
    // an image that says otherwise is refused, a drive's table is cut
    // before the first track that does not.
    for (size_t i = 0; i < disc.tracks.size(); ++i) {
      const Track& track = disc.tracks[i];
      // The first track may start as early as the pregap, each later one at least a sector after
      // its predecessor. With starts 0, 5000 and 5000, the third needs 5001 or more and fails.
      const int32_t floor = i == 0 ? -kPregapFrames : disc.tracks[i - 1].start + 1;
      if (track.start >= floor && track.start < disc.leadOut) continue;
      fault = "track " + std::to_string(track.number) + " starts at sector " + std::to_string(track.start) +
              (track.start >= disc.leadOut ? ", past the lead-out at " + std::to_string(disc.leadOut)
                                           : ", not after the track before it");
      // A bad first track is refused for a drive too, because cutting there would leave no track
      // and `tracks.back()` needs one.
      if (!device_ || i == 0) return false;
      // The lead-out is kept, so Disc::At gives the sectors of the dropped tracks to the last
      // track that stays.
      disc.tracks.resize(i);
      disc.last = disc.tracks.back().number;
      break;
    }
    disc_ = std::move(disc);
    loaded_ = true;
    return true;
  }

  void SwapBigEndian(int32_t sector, std::span<BYTE> frames) const {
    if (bigEndianTrack.empty()) return;
    // The track is looked up for each frame, since one read may cover tracks of different byte
    // order. Frames before the first track, or in a track the list does not cover, stay as they
    // are.
    for (size_t f = 0; f < frames.size() / kFrameBytes; ++f) {
      const Track* track = disc_.At(sector + static_cast<int32_t>(f));
      if (!track || track->number >= static_cast<int>(bigEndianTrack.size()) || !bigEndianTrack[track->number]) continue;
      BYTE* frame = frames.data() + f * kFrameBytes;
      // Swaps the two bytes of each 16-bit sample: 12 34 becomes 34 12. A frame has 2352 bytes, an
      // even number, so `i + 1` stays inside it.
      for (int32_t i = 0; i < kFrameBytes; i += 2) std::swap(frame[i], frame[i + 1]);
    }
  }

  std::string source_;
  std::string description_;
  bool device_;
  CdioHandle cdio_;
  Disc disc_;
  bool loaded_ = false;
  // Set when a disc change was reported and cleared by the ReadDisc that reopens the drive.
  bool stale_ = false;
};

// The extension alone picks the libcdio driver. The backend gets its driver, folder and byte
// orders before Open, and its table is loaded before it is returned, so the caller can read frames
// at once. Each failure returns null.
std::unique_ptr<DriveBackend> OpenImage(const std::string& path, std::string& error) {
  std::unique_ptr<Libcdio> backend;
  std::optional<SheetInfo> sheet;
  std::string opened = path;
  if (HasExtension(path, ".cue")) {
    sheet = ReadCueSheet(path, error);
    if (!sheet) return nullptr;
    if (sheet->files.size() > 1) {
      error = path + ": cue sheets with more than one data file are not supported";
      return nullptr;
    }
    auto folder = std::make_unique<ImageFolder>();
    const fs::path guessed = fs::path(path).replace_extension(".bin");
    std::error_code same;
    // With an error code, `equivalent` gives false when the guessed file does not exist. So
    // game.cue naming track.bin gets a linked sheet, while one naming game.bin is opened where it
    // is.
    if (!fs::equivalent(guessed, sheet->files.front().hostPath, same)) {
      auto linked = folder->LinkCue(path, sheet->files.front().hostPath);
      if (!linked) {
        error = path + ": cannot prepare the image for reading";
        return nullptr;
      }
      opened = *linked;
    }
    // The description names the path the caller gave, even when libcdio is pointed at the linked
    // sheet.
    backend = std::make_unique<Libcdio>(opened, "image " + path, false);
    backend->driver = DRIVER_BINCUE;
    backend->folder = std::move(folder);
    if (sheet->plainRawFile) {
      auto raw = std::make_unique<RawFile>(sheet->files.front().hostPath);
      // If the data file cannot be opened directly, `raw` stays null and ReadRaw goes through
      // libcdio.
      if (raw->Open()) backend->raw = std::move(raw);
    }
  } else if (HasExtension(path, ".toc")) {
    sheet = ReadTocSheet(path, error);
    if (!sheet) return nullptr;
    auto folder = std::make_unique<ImageFolder>();
    auto written = folder->WriteToc(sheet->absoluteText);
    if (!written) {
      error = path + ": cannot prepare the image for reading";
      return nullptr;
    }
    backend = std::make_unique<Libcdio>(*written, "image " + path, false);
    backend->driver = DRIVER_CDRDAO;
    backend->folder = std::move(folder);
  } else if (HasExtension(path, ".nrg")) {
    backend = std::make_unique<Libcdio>(opened, "image " + path, false);
    backend->driver = DRIVER_NRG;
  } else {
    error = path + ": not a disc image this layer reads (.cue, .toc or .nrg)";
    return nullptr;
  }
  if (sheet) backend->bigEndianTrack = sheet->bigEndianTrack;
  if (!backend->Open()) {
    error = path + ": libcdio cannot read this image";
    return nullptr;
  }
  Disc disc;
  // Loading the table here refuses a bad image at open time. `fault` is filled only by the check
  // of track starts; when it is empty, the table could not be read at all.
  if (backend->ReadDisc(disc) != DeviceError::None) {
    error = path + (backend->fault.empty() ? ": the image holds no track table" : ": " + backend->fault);
    return nullptr;
  }
  return backend;
}

}  // namespace

// A regular file is taken as an image, any other existing path as a drive. The error-code
// overloads keep a file system error from throwing; it then counts as "no".
std::unique_ptr<DriveBackend> OpenLibcdio(const std::string& source, std::string& error) {
  SilenceLibcdio();
  std::error_code ignored;
  if (fs::is_regular_file(source, ignored)) return OpenImage(source, error);
  if (!fs::exists(source, ignored)) {
    error = source + ": no such drive or image";
    return nullptr;
  }
  // A drive without a disc still opens; it answers "drive not ready"
  // until one is inserted.
  auto drive = std::make_unique<Libcdio>(source, "drive " + source, true);
  drive->driver = DRIVER_DEVICE;
  drive->Open();
  return drive;
}

std::optional<std::string> FindRealDrive() {
  SilenceLibcdio();
  // The list ends with a null pointer and belongs to libcdio's allocator. The name is copied into
  // `found` before the list is freed, and the loop leaves by `break` so that the free is reached.
  char** devices = cdio_get_devices(DRIVER_DEVICE);
  if (!devices) return std::nullopt;
  std::optional<std::string> found;
  std::error_code ignored;
  for (char** d = devices; *d; ++d) {
    if (fs::exists(*d, ignored)) {
      found = *d;
      break;
    }
  }
  cdio_free_device_list(devices);
  return found;
}

}  // namespace platform::mscdex
