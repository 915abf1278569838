// The GUI harness on the headless display.
#include "morvelo/gui_harness.h"

#include <cstdlib>
#include <filesystem>

#include "platform/gdi.h"

namespace morvelo::test {
namespace {

// The log that the spy writes to. The layer has a single spy, so at most one log records at a
// time, and the newest takes over.
MessageLog* activeLog = nullptr;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

std::string SnapshotFolder() {
  const char* dir = std::getenv("MORVELO_SNAPSHOTS");
  // An empty variable counts as unset. Creating the folder reports through the error code and does
  // not throw, so a test is not ended by it.
  std::filesystem::path p = dir && *dir ? std::filesystem::path(dir)
                                        : std::filesystem::temp_directory_path() / "morvelo-snapshots";
  std::error_code error;
  std::filesystem::create_directories(p, error);
  return p.string();
}

MessageLog::MessageLog() {
  activeLog = this;
  platform::SetMessageSpy([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (activeLog) activeLog->entries_.push_back(Entry{hwnd, message, wParam, lParam});
  });
}

MessageLog::~MessageLog() {
  // A log that a newer one has replaced must leave the spy alone, or it would silence the newer
  // log.
  if (activeLog == this) {
    activeLog = nullptr;
    platform::SetMessageSpy({});
  }
}

std::vector<std::string> MessageLog::Names(HWND hwnd, const std::set<UINT>& only) const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) {
    // Handle 0 lets every window through, and an empty set every message.
    if (hwnd && e.hwnd != hwnd) continue;
    if (!only.empty() && !only.count(e.message)) continue;
    names.push_back(platform::MessageName(e.message));
  }
  return names;
}

std::string MessageLog::Joined(HWND hwnd, const std::set<UINT>& only) const {
  std::string out;
  for (const std::string& n : Names(hwnd, only)) {
    if (!out.empty()) out += ' ';
    out += n;
  }
  return out;
}

// Unlike in Names, handle 0 is no wildcard here: the handle must match exactly.
std::vector<MessageLog::Entry> MessageLog::Of(HWND hwnd, UINT message) const {
  std::vector<Entry> out;
  for (const Entry& e : entries_)
    if (e.hwnd == hwnd && e.message == message) out.push_back(e);
  return out;
}

// The base sets up the root folder and a display of its own; the display chosen here comes after
// it, with the size the tests count on. The reset then starts the test without windows from an
// earlier one.
void GuiTest::SetUp() {
  TempRoot::SetUp();
  display_ = &platform::UseHeadlessDisplay(kScreenWidth, kScreenHeight);
  platform::ResetWindowManager();
}

void GuiTest::TearDown() {
  // The snapshot has to be taken before the reset below, while the test's windows are still there.
  // Parameterised tests have slashes in their names, which would be read as folders in the path.
  if (HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    std::cerr << "screen at the failure: " << Snapshot(name + ".png") << "\n";
  }
  platform::ResetWindowManager();
  TempRoot::TearDown();
}

GuiTest& GuiTest::After(DWORD milliseconds) {
  display_->After(milliseconds);
  return *this;
}
GuiTest& GuiTest::MoveMouse(int x, int y) {
  display_->MoveTo(x, y);
  return *this;
}
GuiTest& GuiTest::Click(int x, int y, platform::MouseButton button) {
  display_->Click(x, y, button);
  return *this;
}
GuiTest& GuiTest::ClickOn(HWND window, int x, int y, platform::MouseButton button) {
  const POINT p = OnScreen(window, x, y);
  return Click(p.x, p.y, button);
}
// Two clicks 50 ms apart on the virtual clock, close enough to count as a double click.
GuiTest& GuiTest::DoubleClick(int x, int y) {
  display_->Click(x, y).After(50).Click(x, y);
  return *this;
}
GuiTest& GuiTest::Drag(POINT from, POINT to, int steps) {
  display_->Drag(from, to, steps);
  return *this;
}
GuiTest& GuiTest::Key(UINT vk) {
  display_->Key(vk);
  return *this;
}
GuiTest& GuiTest::KeyDown(UINT vk) {
  display_->KeyDown(vk);
  return *this;
}
GuiTest& GuiTest::KeyUp(UINT vk) {
  display_->KeyUp(vk);
  return *this;
}
GuiTest& GuiTest::Chord(std::initializer_list<UINT> keys) {
  std::vector<UINT> list(keys);
  // An empty list has no last key, and size() - 1 would wrap round to a huge index.
  if (list.empty()) return *this;
  for (size_t i = 0; i + 1 < list.size(); ++i) display_->KeyDown(list[i]);
  display_->Key(list.back());
  // Releases in reverse order. For Ctrl, Shift, O the script is Ctrl down, Shift down, O pressed,
  // Shift up, Ctrl up. The index is tested before it is decremented, so the loop ends properly at
  // 0 although it is unsigned.
  for (size_t i = list.size() - 1; i-- > 0;) display_->KeyUp(list[i]);
  return *this;
}
GuiTest& GuiTest::Type(const std::string& text) {
  display_->Text(text);
  return *this;
}

POINT GuiTest::OnScreen(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

// The deadline is the present moment, so what is already due runs and later timers and input stay
// queued.
bool GuiTest::RunUntilIdle() { return platform::PumpMessagesUntil(display_->Now(), &quitCode_); }

bool GuiTest::RunFor(DWORD milliseconds) {
  return platform::PumpMessagesUntil(display_->Now() + milliseconds, &quitCode_);
}

int GuiTest::RunEntry(platform::WinMainProc entry, const char* commandLine) {
  // Without this the program's loop would go on waiting once the queued input is used up. It is
  // switched off again afterwards, so that it holds for this run only.
  display_->QuitWhenScriptEnds(true);
  // The entry takes a writable command line, so it gets a copy; a null pointer becomes an empty
  // line.
  std::string line = commandLine ? commandLine : "";
  const HINSTANCE instance = platform::InstanceOf(reinterpret_cast<const void*>(entry));
  const int code = entry(instance, 0, line.data(), SW_SHOWNORMAL);
  display_->QuitWhenScriptEnds(false);
  return code;
}

COLORREF GuiTest::ScreenPixel(int x, int y) {
  const platform::Surface& s = display_->Screen();
  // Points off the screen give CLR_INVALID, which equals no real colour, and do not read outside
  // the surface. ClientPixel comes through here too, so a window may hang over the edge.
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint32_t p = s.At(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF GuiTest::ClientPixel(HWND window, int x, int y) {
  const POINT p = OnScreen(window, x, y);
  return ScreenPixel(p.x, p.y);
}

std::string GuiTest::Snapshot(const std::string& name) {
  const std::string path = (std::filesystem::path(SnapshotFolder()) / name).string();
  platform::WritePng(display_->Screen(), path);
  return path;
}

// The address of a function in this program identifies the module it belongs to.
HINSTANCE TestInstance() { return platform::InstanceOf(reinterpret_cast<const void*>(&PlainProc)); }

ATOM RegisterPlainClass(const char* name, UINT style, HBRUSH background, WNDPROC proc) {
  WNDCLASS wc{};
  wc.style = style;
  // Without a procedure of its own the class gets PlainProc, which passes everything on to
  // DefWindowProc.
  wc.lpfnWndProc = proc ? proc : PlainProc;
  wc.hInstance = TestInstance();
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

}  // namespace morvelo::test
