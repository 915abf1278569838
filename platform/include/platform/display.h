// The display: the screen framebuffer, input events, the clock, the cursor
// and the bell, behind one small interface. Two backends: a real host window
// (SDL) and a headless screen with a virtual clock and scripted input. The
// window layer owns windows and messages; this knows nothing of either.
#pragma once

#include <bitset>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"
#include "platform/vkeys.h"
#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform {

enum class MouseButton : uint8_t { None, Left, Right, Middle };

// Buttons and keys held once an event has happened (so a left-button down
// has kHeldLeft, its up has not). The low five bits are the MK_* flags of
// mouse messages; Alt is extra, mouse messages do not carry it.
constexpr uint16_t kHeldLeft = 0x0001;
constexpr uint16_t kHeldRight = 0x0002;
constexpr uint16_t kHeldShift = 0x0004;
constexpr uint16_t kHeldControl = 0x0008;
constexpr uint16_t kHeldMiddle = 0x0010;
constexpr uint16_t kHeldAlt = 0x0100;
constexpr uint16_t kMouseMessageFlags = 0x001F;

enum class InputKind : uint8_t {
  MouseMove,
  MouseDown,
  MouseUp,
  Wheel,
  KeyDown,
  KeyUp,
  Char,         // a character typed; follows the KeyDown that produced it
  Quit,         // the host window was closed
  Resize,       // the screen has a new size (x, y); Screen() already has it
  FocusGained,  // the host window became active
  FocusLost,
};

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  uint32_t time = 0;  // display clock, milliseconds
  int x = 0;          // mouse events: screen position; Resize: new width
  int y = 0;          //                                        new height
  MouseButton button = MouseButton::None;  // MouseDown, MouseUp
  int wheel = 0;       // Wheel: 120 a notch, positive away from the user
  UINT vk = 0;         // KeyDown, KeyUp: VK_* code
  bool repeat = false; // KeyDown: auto-repeat of a key already down
  BYTE character = 0;  // Char: Windows-1252 code (control codes for Return, Tab, Ctrl+letter...)
  uint16_t held = 0;   // kHeld* bits
};

enum class CursorShape : uint8_t {
  Arrow, IBeam, Wait, Cross, UpArrow, SizeAll, SizeNWSE, SizeNESW, SizeWE, SizeNS, No, Hand,
  Hidden,
};

// A monochrome cursor as cursor resources hold it: AND and XOR masks of one
// bit a pixel, most significant bit leftmost, top row first, rows `stride`
// bytes apart. AND 0 XOR 0 is black, 0 1 white, 1 0 the screen, 1 1 the
// screen inverted.
struct MonoCursor {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  int stride = 0;
  std::vector<uint8_t> andMask;
  std::vector<uint8_t> xorMask;
};

// "No deadline" for Display::Wait.
constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class Display {
 public:
  virtual ~Display() = default;

  // The screen the window layer paints into. Its size changes only when a
  // Resize event is handed out; re-read width and height after one.
  virtual Surface& Screen() = 0;
  // Shows the given screen rectangles (clipped to the screen); an empty list
  // shows the whole screen.
  virtual void Present(std::span<const RECT> dirty) = 0;
  // The next input event that is due; never waits.
  virtual std::optional<InputEvent> PollEvent() = 0;
  // Milliseconds since the display started.
  virtual uint32_t Now() = 0;
  // Returns when input is due, Wake() has been called since the last Wait,
  // or the clock reaches `deadline` (kWaitForever: no deadline). The host
  // window may also return early for its own events; callers loop.
  virtual void Wait(uint32_t deadline) = 0;
  // Makes the current or next Wait return. Safe from any thread.
  virtual void Wake() = 0;
  virtual void SetCursor(CursorShape shape) = 0;
  // False when the masks do not fit the size given; the cursor is unchanged.
  virtual bool SetCursor(const MonoCursor& cursor) = 0;
  virtual void Bell() = 0;
  // The host window's title, in Windows-1252.
  virtual void SetTitle(std::string_view text) = 0;
  // Brings the host window to the front of the desktop (another copy of the
  // program asked for its window).
  virtual void Raise() = 0;
  // True once the host's display is gone (its server ended): the program
  // ends as at the end of a session; nothing shows any more.
  virtual bool Lost() const { return false; }
};

// A screen of a set size with a virtual clock. Waiting moves the clock at
// once to the deadline or to the next scripted event, whichever comes
// first, so runs take no real time and come out the same every time.
//
// Scripted input: every scripting call queues its events at the script
// time, which At() sets and After() moves on; when the clock has passed it,
// the script time is the clock. Events at the same time come in the order
// they were queued. The script keeps the mouse position and the held
// buttons and keys, so a drag's moves carry kHeldLeft.
class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(int width = 1024, int height = 768);

  Surface& Screen() override { return screen_; }
  void Present(std::span<const RECT> dirty) override;
  std::optional<InputEvent> PollEvent() override;
  uint32_t Now() override;
  void Wait(uint32_t deadline) override;
  void Wake() override;
  void SetCursor(CursorShape shape) override;
  bool SetCursor(const MonoCursor& cursor) override;
  void Bell() override { ++bells_; }
  void SetTitle(std::string_view text) override { title_ = text; }
  void Raise() override { ++raises_; }

  HeadlessDisplay& At(uint32_t time);
  HeadlessDisplay& After(uint32_t milliseconds);
  HeadlessDisplay& MoveTo(int x, int y);
  HeadlessDisplay& Press(MouseButton button = MouseButton::Left);
  HeadlessDisplay& Release(MouseButton button = MouseButton::Left);
  HeadlessDisplay& Click(int x, int y, MouseButton button = MouseButton::Left);
  // Press at `from`, `steps` moves to `to` each `stepMs` apart, release there.
  HeadlessDisplay& Drag(POINT from, POINT to, int steps = 4, uint32_t stepMs = 0);
  HeadlessDisplay& Wheel(int delta);
  HeadlessDisplay& KeyDown(UINT vk);
  HeadlessDisplay& KeyUp(UINT vk);
  // Down, the character the key types (if any) and up.
  HeadlessDisplay& Key(UINT vk);
  // Types Windows-1252 text: letters, digits and space as their keys (with
  // Shift for capitals), any other character as a bare Char event.
  HeadlessDisplay& Text(std::string_view text);
  HeadlessDisplay& RequestQuit();
  HeadlessDisplay& Resize(int width, int height);
  HeadlessDisplay& Focus(bool gained);
  // Any event at the script time; its time is set from the script.
  HeadlessDisplay& Queue(InputEvent event);

  // When the program would wait forever with nothing scripted, hand it a
  // Quit event instead (once), so a scripted run of a whole program ends.
  void QuitWhenScriptEnds(bool on) { quitWhenScriptEnds_ = on; }

  size_t PendingEvents() const;
  std::optional<uint32_t> NextEventTime() const;
  int PresentCount() const { return presents_; }
  // The union of the rectangles presented since the last call.
  RECT TakePresentedArea();
  int BellCount() const { return bells_; }
  int RaiseCount() const { return raises_; }
  CursorShape Cursor() const { return cursor_; }
  const std::optional<MonoCursor>& CustomCursor() const { return customCursor_; }
  const std::string& Title() const { return title_; }

 private:
  uint32_t ScriptTime();
  void Push(InputEvent event);
  void PushKey(InputKind kind, UINT vk);

  Surface screen_;
  mutable std::mutex mutex_;  // guards now_, events_ and woken_ against Wake() from other threads
  std::condition_variable wakeUp_;
  uint32_t now_ = 0;
  bool woken_ = false;
  std::deque<InputEvent> events_;  // sorted by time
  uint32_t scriptTime_ = 0;
  POINT mouse_{0, 0};
  uint16_t held_ = 0;
  std::bitset<256> keysDown_;
  bool quitWhenScriptEnds_ = false;
  bool quitSent_ = false;
  int presents_ = 0;
  RECT presented_{0, 0, 0, 0};
  int bells_ = 0;
  int raises_ = 0;
  CursorShape cursor_ = CursorShape::Arrow;
  std::optional<MonoCursor> customCursor_;
  std::string title_;
};

enum class DisplayKind : uint8_t {
  Automatic,  // the host window (PLATFORM.INI's "auto")
  Sdl,
  Headless,
};

// The [display] section of PLATFORM.INI.
struct DisplaySettings {
  DisplayKind kind = DisplayKind::Automatic;
  int width = 1024;   // screen pixels; the host window's first size (made smaller to fit the desktop)
  int height = 768;
  int scale = 0;      // host pixels a screen pixel; 0 picks it from the host's pixel density
  bool accelerated = false;  // draw through the host's OpenGL instead of SDL's software renderer
  std::string title = "Morvelo";
};

// Settings for the display CurrentDisplay() opens on first use.
void ConfigureDisplay(const DisplaySettings& settings);
// The process's display, opened on first use from the configured settings.
Display& CurrentDisplay();
// Replaces the process's display (tests, the GUI harness); gives back the
// previous one, or null if none was open.
std::unique_ptr<Display> SetCurrentDisplay(std::unique_ptr<Display> display);
// Makes a new headless display of that size current and returns it.
HeadlessDisplay& UseHeadlessDisplay(int width = 1024, int height = 768);
// Opens a display as the settings ask. The host window can fail to open:
// then null, with the reason in `whyNot`; CurrentDisplay() then ends the
// program with "PROGRAM: cannot open a window: REASON" and exit code 1.
std::unique_ptr<Display> OpenDisplay(const DisplaySettings& settings, std::string* whyNot = nullptr);

// The current display's bell (MessageBeep).
void Bell();

// PNG files of surfaces, 8-bit RGB. Writing replaces the file only when the
// whole picture was written; reading ignores any alpha channel.
bool WritePng(const Surface& surface, const std::string& path);
bool ReadPng(const std::string& path, Surface& surface);

}  // namespace platform

#pragma GCC visibility pop
