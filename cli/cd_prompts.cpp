/*
 * Answers the CD library's message boxes without a user and lets its progress calls decide when a
 * run of retries is over. BindCdPrompts installs both halves around one shared presenter: boxes
 * reach Present, while progress goes through a wrapper that calls Progressed before the terminal
 * bar is drawn. The count of retries in a row is thus raised by one path and cleared by the other.
 */
#include <unistd.h>

#include <cstdio>

#include "cd_common.h"
#include "velkat10/progress.h"

namespace cli {

namespace {

constexpr int kRetriesInARow = 3;

const char* AnswerName(int answer) {
  switch (answer) {
    case IDABORT:
      return "Abort";
    case IDRETRY:
      return "Retry";
    case IDIGNORE:
      return "Ignore";
    default:
      return nullptr;
  }
}

// Passes every call on to the terminal bar and tells the presenter that
// the copy moved on.
class SteppingProgress : public velkat10::ProgressReporter {
 public:
  SteppingProgress(std::shared_ptr<velkat10::ProgressReporter> bar, std::shared_ptr<CdPromptPresenter> prompts)
      : bar_(std::move(bar)), prompts_(std::move(prompts)) {}
  LONG Begin(HWND owner, LPCSTR caption, LPCSTR text) override { return bar_ ? bar_->Begin(owner, caption, text) : 0; }
  bool Step(LONG done, LONG total) override {
    prompts_->Progressed();
    return bar_ ? bar_->Step(done, total) : true;
  }
  void End() override {
    if (bar_) bar_->End();
  }

 private:
  std::shared_ptr<velkat10::ProgressReporter> bar_;
  std::shared_ptr<CdPromptPresenter> prompts_;
};

}  // namespace

int CdPromptPresenter::Present(const platform::MessageBoxCall& call) {
  int answer = platform::MessageBoxDefaultAnswer(call.type);
  if ((call.type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE) {
    // With Ignore as the fallback, four failures in a row get Retry, Retry, Retry, Ignore. The
    // count then starts at 0 again, so the next trouble has its own three retries.
    if (retriesInARow_ < kRetriesInARow) {
      ++retriesInARow_;
      answer = IDRETRY;
    } else {
      retriesInARow_ = 0;
      answer = fallback_;
    }
    aborted_ = aborted_ || answer == IDABORT;
    if (answer == IDIGNORE) ++ignored_;
    if (call.text.find("Error reading sector") != std::string::npos) ++tally_.readErrors;
    if (answer == IDRETRY) ++tally_.retries;
    if (answer == IDIGNORE) ++tally_.ignored;
  } else if (call.text.find("dejitter overlap") != std::string::npos) {
    ++tally_.realignments;
  } else if (call.caption == "Error") {
    failed_ = true;
  }
  // Start a fresh line when the progress bar is on it.
  if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
  const std::string caption = call.caption.empty() ? std::string() : call.caption + ": ";
  std::string text = call.text;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (const char* name = AnswerName(answer); name && (call.type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
    std::fprintf(stderr, "%s%s [%s]\n", caption.c_str(), text.c_str(), name);
  else
    std::fprintf(stderr, "%s%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return answer;
}

void BindCdPrompts(const std::shared_ptr<CdPromptPresenter>& presenter, bool quiet) {
  platform::SetMessageBoxPresenter(presenter);
  BindProgress(quiet);
  // BindProgress must run first, since this call takes out the reporter it installed so that it
  // can be wrapped. The result may be null; the wrapper then still clears the retry count and
  // reports that the copy may go on.
  auto bar = velkat10::SetProgressReporter(nullptr);
  velkat10::SetProgressReporter(std::make_shared<SteppingProgress>(bar, presenter));
}

}  // namespace cli
