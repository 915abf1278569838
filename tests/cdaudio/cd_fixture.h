// A three-track test disc behind the driver stand-in, the scripted message
// boxes of TempRoot, a progress recorder and a log of every request the
// stand-in receives.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "disc_image.h"
#include "morvelo/progress_recorder.h"
#include "morvelo/test_support.h"
#include "platform/dpmi.h"
#include "platform/mscdex.h"
#include "trakdisc/requests.h"
#include "trakdisc/trakdisc.h"
#include "velkat10/progress.h"

namespace morvelo::test {

class CdLibraryTest : public TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    trakdisc::ResetRequestState();
    disc = WriteCueImage(dir, MusicLikeAudio(300, 21), {100, 120, 80});
    UseDisc(disc);
    platform::mscdex::SetClock([this] { return now; });
    platform::mscdex::SetRequestObserver([this](const platform::mscdex::ReceivedRequest& r) { requests.push_back(r); });
    progress = std::make_shared<ProgressRecorder>();
    previousProgress_ = velkat10::SetProgressReporter(progress);
  }

  void TearDown() override {
    velkat10::SetProgressReporter(previousProgress_);
    // This hook and the clock capture `this`, so both have to go before the fixture is destroyed.
    platform::mscdex::SetRequestObserver(nullptr);
    platform::mscdex::SetClock(nullptr);
    platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}});
    platform::dpmi::SetFreeBytes(platform::dpmi::kDefaultFree);
    TempRoot::TearDown();
  }

  static void UseDisc(const TestDisc& image, platform::mscdex::FaultModel faults = {}, bool simulated = false) {
    using platform::mscdex::SourceKind;
    const auto kind = simulated ? SourceKind::Simulated : SourceKind::Drive;
    // A failed ASSERT returns from UseDisc but not from the test that called it.
    ASSERT_EQ(platform::mscdex::SetSource({kind, image.cue, faults}), "");
  }

  std::vector<BYTE> Commands() const {
    std::vector<BYTE> codes;
    // Byte 2 of a driver request header is the command code.
    for (const auto& r : requests) codes.push_back(r.header[2]);
    return codes;
  }

  TestDisc disc;
  DWORD now = 5000;
  std::vector<platform::mscdex::ReceivedRequest> requests;
  std::shared_ptr<ProgressRecorder> progress;

 private:
  std::shared_ptr<velkat10::ProgressReporter> previousProgress_;
};

}  // namespace morvelo::test
