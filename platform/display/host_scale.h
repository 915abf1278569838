// How many host pixels a screen pixel takes on the host window.
#pragma once

namespace platform::display {

// The programs were drawn for screens of at least 800 x 600 at 96 dots an
// inch. A scale asked for is kept (up to 8). Otherwise: the host's own
// ratio of drawable pixels to window units where it has one (high-density
// desktops that scale themselves), else the pixel density rounded so that
// 1.75 times 96 dpi and up doubles; in both cases lowered until the usable
// desktop still holds 800 x 600 screen pixels. usable* are drawable pixels,
// 0 when unknown; dpi is 0 when unknown.
int ChooseScale(int requested, int hostRatio, float dpi, int usableWidth, int usableHeight);

}  // namespace platform::display
