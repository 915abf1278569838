// Shared pieces of "morvelo-cli cd": choosing the disc the driver stand-in
// reads, and answering the library's prompts without a person at hand.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "cli_common.h"
#include "platform/msgbox.h"
#include "platform/mscdex_request.h"

namespace cli {

// Stereo sample pairs in one sector of CD audio, 1/75 s.
constexpr int64_t kPairsPerSector = platform::mscdex::kFrameBytes / 4;

// The options every cd subcommand takes for its source.
extern const std::vector<std::string> kCdSourceOptions;

// Points the stand-in at --source (a device, an image, or the text forms
// none / auto / simulated;...), read through the fault model when
// --simulate-jitter, --seed or --read-errors is given; with none of them,
// at the source the layer's settings name. Prints the problem and returns
// false when the source cannot be used.
bool SelectCdSource(const char* command, const Arguments& args);

// Prompts that need an answer (Abort/Retry/Ignore) get Retry up to three
// times in a row, then `fallback`; every box's text goes to standard
// error. Progress steps end a row of retries.
class CdPromptPresenter : public platform::MessageBoxPresenter {
 public:
  explicit CdPromptPresenter(int fallback) : fallback_(fallback) {}
  int Present(const platform::MessageBoxCall& call) override;
  void Progressed() { retriesInARow_ = 0; }
  bool Aborted() const { return aborted_; }
  int Ignored() const { return ignored_; }
  // Whether a box reported a failure (caption "Error"): no memory, a file
  // that cannot be created or written.
  bool Failed() const { return failed_; }

  // What the copy met since the last Take: reads that failed (each prompt
  // about one), the prompts answered Retry, and the blocks read again
  // because they did not line up with the one before.
  struct Tally {
    int readErrors = 0;
    int retries = 0;
    int ignored = 0;
    int realignments = 0;
  };
  Tally TakeTally() { return std::exchange(tally_, Tally{}); }

 private:
  Tally tally_;
  int fallback_;
  int retriesInARow_ = 0;
  bool aborted_ = false;
  int ignored_ = 0;
  bool failed_ = false;
};

// Binds the presenter and the terminal progress bar, with every progress
// step passed on to the presenter.
void BindCdPrompts(const std::shared_ptr<CdPromptPresenter>& presenter, bool quiet);

int RunCdToc(int argc, char** argv);
int RunCdRip(int argc, char** argv);

}  // namespace cli
