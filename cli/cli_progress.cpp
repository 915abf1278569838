// The terminal binding of the progress protocol: one line on standard
// error with a bar, the percentage and the time left, redrawn a few times a
// second. Ctrl-C asks the running operation to stop, so it can still finish
// its file; a second Ctrl-C ends the program at once.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "platform/msgbox.h"
#include "velkat10/progress.h"

namespace cli {

namespace {

volatile sig_atomic_t interrupted = 0;

// The captions of the boxes the engines showed.
std::vector<std::string>& Captions() {
  static std::vector<std::string> captions;
  return captions;
}

// SIGTERM is taken as Ctrl-C: the operation stops and its file is finished.
void OnInterrupt(int number) {
  if (interrupted) {
    RemoveTemporariesAtOnce();
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  interrupted = 1;
  velkat10::RequestProgressStop();
}

using Clock = std::chrono::steady_clock;

class TerminalProgress : public velkat10::ProgressReporter {
 public:
  explicit TerminalProgress(bool draw) : draw_(draw) {}

  LONG Begin(HWND, LPCSTR caption, LPCSTR text) override {
    // A Ctrl-C that came before the operation opened its progress still counts.
    if (interrupted) velkat10::RequestProgressStop();
    label_ = caption && *caption ? caption : (text ? text : "");
    start_ = Clock::now();
    lastDraw_ = start_ - std::chrono::seconds(1);
    steps_ = 0;
    shown_ = false;
    return static_cast<LONG>(std::chrono::duration_cast<std::chrono::milliseconds>(start_.time_since_epoch()).count());
  }

  bool Step(LONG done, LONG total) override {
    // The clock is read every 64th step only: engines step thousands of
    // times a second.
    if (!draw_ || (steps_++ & 63) != 0) return true;
    const auto now = Clock::now();
    if (now - lastDraw_ < std::chrono::milliseconds(100)) return true;
    lastDraw_ = now;
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 0.0;
    Draw(fraction, std::chrono::duration<double>(now - start_).count());
    return true;
  }

  void End() override { ClearLine(); }

  // Takes the bar off the screen; the next step draws it again.
  void ClearLine() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
    lastDraw_ = Clock::now() - std::chrono::seconds(1);
  }

 private:
  void Draw(double fraction, double elapsed) {
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(fraction * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::string left = "";
    if (fraction > 0.01 && elapsed > 0.3) {
      const long seconds = std::lround(elapsed * (1.0 - fraction) / fraction);
      char text[32];
      std::snprintf(text, sizeof text, "  %ld:%02ld left", seconds / 60, seconds % 60);
      left = text;
    }
    std::fprintf(stderr, "\r%s [%s] %3d%%%s\033[K", label_.c_str(), bar.c_str(), static_cast<int>(fraction * 100),
                 left.c_str());
    std::fflush(stderr);
    shown_ = true;
  }

  bool draw_;
  std::string label_;
  Clock::time_point start_, lastDraw_;
  unsigned steps_ = 0;
  bool shown_ = false;
};

// The engines' message boxes as the CLI says things: on standard error, on
// a line of their own rather than after the bar, with the program's name.
// The same text is said once. With -q the informational ones stay unsaid:
// those with the information icon, and the writer's "Wave out" box that
// names the file it is writing (the CLI passes absolute host paths).
class CliBoxes : public platform::MessageBoxPresenter {
 public:
  CliBoxes(std::shared_ptr<TerminalProgress> bar, bool quiet) : bar_(std::move(bar)), quiet_(quiet) {}
  int Present(const platform::MessageBoxCall& call) override {
    const int answer = platform::MessageBoxDefaultAnswer(call.type);
    Captions().push_back(call.caption);
    const bool informational =
        (call.type & MB_ICONMASK) == MB_ICONINFORMATION || (call.caption == "Wave out" && call.text.rfind('/', 0) == 0);
    if (quiet_ && informational) return answer;
    std::string line = call.caption.empty() ? std::string() : call.caption + ": ";
    line += call.text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (const auto& said : said_)
      if (said == line) return answer;
    said_.push_back(line);
    bar_->ClearLine();
    PrintError(line);
    return answer;
  }

 private:
  std::shared_ptr<TerminalProgress> bar_;
  bool quiet_;
  std::vector<std::string> said_;
};

std::shared_ptr<TerminalProgress> BindBar(bool quiet) {
  const bool draw = !quiet && isatty(STDERR_FILENO);
  auto bar = std::make_shared<TerminalProgress>(draw);
  velkat10::SetProgressReporter(bar);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return bar;
}

}  // namespace

void BindProgress(bool quiet) { BindBar(quiet); }

void BindProgress(const Arguments& args) {
  platform::SetMessageBoxPresenter(std::make_shared<CliBoxes>(BindBar(args.quiet), args.quiet));
}

bool BoxWasShown(const std::string& caption) {
  for (const auto& seen : Captions())
    if (seen == caption) return true;
  return false;
}

bool Interrupted() { return interrupted != 0; }

}  // namespace cli
