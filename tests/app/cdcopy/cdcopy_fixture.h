// The CD copy front end on the headless display: a disc image behind the
// simulated drive with its head on the virtual clock, the play requests the
// drive receives, the "TrackPos" class and the control library's classes
// under the test's instance, and the settings record restored afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc_image.h"
#include "morvelo/gui_harness.h"
#include "platform/mscdex.h"
#include "trakdisc/trakdisc.h"

namespace morvelo::test {

struct PlayRequest {
  LONG start;
  LONG count;
  bool operator==(const PlayRequest&) const = default;
};

class CdCopyTest : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A three-track disc of 100, 120 and 80 sectors of music.
  void UseThreeTrackDisc();
  // A disc of silence whose tracks start at the given HSG sectors and which
  // ends at `leadOut` (the data file is sparse, so long discs cost nothing).
  void UseSilentDisc(const std::vector<int32_t>& trackStarts, int32_t leadOut);
  void UseNoDisc();

  // PLAY AUDIO requests received since the last call, and whether a STOP
  // AUDIO came before each.
  std::vector<PlayRequest> TakePlays();
  int stops = 0;

  TestDisc disc;

 private:
  std::vector<PlayRequest> plays_;
};

}  // namespace morvelo::test
