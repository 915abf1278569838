/*
 * Puts a CD in a simulated drive and listens to what the drive is asked to do. SetUp saves the
 * global settings, registers the window classes and hooks the drive, so its head runs on the
 * test's clock and its PLAY and STOP requests land in plays_ and stops. A test then picks a disc
 * with one of the Use functions, acts, and drains the plays with TakePlays. TearDown unhooks the
 * drive before the base fixture goes.
 */
#include "cdcopy_fixture.h"

#include <filesystem>
#include <cstdio>
#include <fstream>

#include "cdcopy/cdcopy.h"
#include "cdcopy/trackpos.h"
#include "platform/dpmi.h"
#include "settings/settings.h"
#include "shell/file_dialogs.h"
#include "velkat10/velkat10.h"

namespace morvelo::test {
namespace {

SettingsRecord savedSettings;

// Reads a little-endian 32-bit value. The top byte is widened to unsigned first, because shifting
// a byte of 128 or more by 24 would not fit an int.
LONG Long(const std::vector<BYTE>& h, size_t at) {
  return static_cast<LONG>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<uint32_t>(h[at + 3]) << 24);
}

std::string Msf(int32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

}  // namespace

void CdCopyTest::SetUp() {
  GuiTest::SetUp();
  savedSettings = settings;
  REGISTERVELALL(TestInstance());
  RegisterTrackPosClass(TestInstance());
  platform::mscdex::SetClock([this] { return Now(); });
  platform::mscdex::SetRequestObserver([this](const platform::mscdex::ReceivedRequest& r) {
    // Byte 2 holds the command, so shorter headers are ignored. A play carries its start at 14 and
    // its count at 18, hence the 22 bytes.
    if (r.header.size() < 3) return;
    if (r.header[2] == 132 && r.header.size() >= 22) plays_.push_back({Long(r.header, 14), Long(r.header, 18)});
    if (r.header[2] == 133) ++stops;
  });
  trackPosHeadX = 0;
  trackPosShiftHeld = 0;
  cdCurrentTrack = 1;
  cdTickCounter = 0;
}

void CdCopyTest::TearDown() {
  // Both callbacks capture this fixture, so the drive must drop them before the object dies.
  platform::mscdex::SetRequestObserver(nullptr);
  platform::mscdex::SetClock(nullptr);
  platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}});
  platform::dpmi::SetFreeBytes(platform::dpmi::kDefaultFree);
  settings = savedSettings;
  cdAskSaveFileName = AskSaveFileName;
  GuiTest::TearDown();
}

void CdCopyTest::UseThreeTrackDisc() {
  disc = WriteCueImage(dir, MusicLikeAudio(300, 7), {100, 120, 80});
  ASSERT_EQ(platform::mscdex::SetSource({platform::mscdex::SourceKind::Simulated, disc.cue, {}}), "");
}

void CdCopyTest::UseSilentDisc(const std::vector<int32_t>& trackStarts, int32_t leadOut) {
  disc = TestDisc{};
  disc.cue = Path("SILENT.CUE");
  disc.bin = Path("SILENT.BIN");
  disc.trackStarts = trackStarts;
  disc.leadOut = leadOut;
  { std::ofstream(disc.bin, std::ios::binary); }
  // Growing the empty file fills it with zeros, which is silence. The file has to exist before it
  // can be resized.
  std::filesystem::resize_file(disc.bin, static_cast<uintmax_t>(leadOut) * kFrame);
  std::ofstream cue(disc.cue, std::ios::binary);
  cue << "FILE \"SILENT.BIN\" BINARY\r\n";
  for (size_t t = 0; t < trackStarts.size(); ++t) {
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", t + 1);
    cue << "  TRACK " << number << " AUDIO\r\n    INDEX 01 " << Msf(trackStarts[t]) << "\r\n";
  }
  // The sheet must be flushed to disk before the drive reads it.
  cue.close();
  ASSERT_EQ(platform::mscdex::SetSource({platform::mscdex::SourceKind::Simulated, disc.cue, {}}), "");
}

void CdCopyTest::UseNoDisc() {
  ASSERT_EQ(platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}}), "");
}

std::vector<PlayRequest> CdCopyTest::TakePlays() {
  // A moved-from vector has unspecified contents, so it is cleared explicitly.
  auto plays = std::move(plays_);
  plays_.clear();
  return plays;
}

}  // namespace morvelo::test
