/*
 * Turns input events into short text lines that tests can compare as a sequence. Drain polls a
 * display until nothing more is due and passes each event to Describe, which picks the wording by
 * kind and leaves held keys, mouse buttons and key names to the small helpers. Nothing is
 * remembered between calls, but draining takes the events off the display, so a second Drain does
 * not show them again.
 */
#include "event_log.h"

#include <cstdio>

namespace display_test {
namespace {

// The letters come in a fixed order, not in the order of pressing: Middle and then Left still
// gives " [LM]". With none of these held the result is empty, without even the leading space.
std::string Held(uint16_t held) {
  std::string s;
  if (held & platform::kHeldLeft) s += 'L';
  if (held & platform::kHeldRight) s += 'R';
  if (held & platform::kHeldMiddle) s += 'M';
  if (held & platform::kHeldShift) s += 'S';
  if (held & platform::kHeldControl) s += 'C';
  if (held & platform::kHeldAlt) s += 'A';
  return s.empty() ? std::string() : " [" + s + "]";
}

const char* Button(platform::MouseButton b) {
  switch (b) {
    case platform::MouseButton::Left: return "L";
    case platform::MouseButton::Right: return "R";
    case platform::MouseButton::Middle: return "M";
    case platform::MouseButton::None: break;
  }
  return "-";
}

std::string Key(UINT vk) {
  const auto name = platform::VirtualKeyNameOf(vk);
  // A key without a name is shown by its decimal code.
  return name.empty() ? std::to_string(vk) : std::string(name);
}

}  // namespace

std::string Describe(const platform::InputEvent& e) {
  using platform::InputKind;
  const std::string at = std::to_string(e.x) + "," + std::to_string(e.y);
  switch (e.kind) {
    case InputKind::MouseMove: return "move " + at + Held(e.held);
    case InputKind::MouseDown: return std::string("down ") + Button(e.button) + " " + at + Held(e.held);
    case InputKind::MouseUp: return std::string("up ") + Button(e.button) + " " + at + Held(e.held);
    case InputKind::Wheel: return "wheel " + std::to_string(e.wheel) + " " + at + Held(e.held);
    case InputKind::KeyDown: return "keydown " + Key(e.vk) + (e.repeat ? " repeat" : "") + Held(e.held);
    case InputKind::KeyUp: return "keyup " + Key(e.vk) + Held(e.held);
    case InputKind::Char: {
      char code[8];
      // Pads to two upper-case hex digits, so Return reads "0D".
      std::snprintf(code, sizeof code, "%02X", e.character);
      return std::string("char ") + code + Held(e.held);
    }
    case InputKind::Quit: return "quit";
    // A resize event carries the new width and height in x and y.
    case InputKind::Resize: return "resize " + std::to_string(e.x) + "x" + std::to_string(e.y);
    case InputKind::FocusGained: return "focus gained";
    case InputKind::FocusLost: return "focus lost";
  }
  return "?";
}

std::vector<std::string> Drain(platform::Display& display) {
  std::vector<std::string> lines;
  while (auto e = display.PollEvent()) lines.push_back(Describe(*e));
  return lines;
}

}  // namespace display_test
