// Z order: one front-to-back list of children per window. Owned top-level
// windows stay in front of their owners.
#include "core/wm.h"

namespace platform::user {
namespace {

void Remove(std::vector<HWND>& list, HWND h) { std::erase(list, h); }

bool OwnedBy(const Window* w, HWND owner) {
  for (int guard = 0; w && w->owner && guard < 64; ++guard) {
    if (w->owner == owner) return true;
    w = Find(w->owner);
  }
  return false;
}

}  // namespace

void PlaceInZOrder(Window* w, HWND insertAfter) {
  std::vector<HWND>& list = Siblings(w);
  Remove(list, w->hwnd);
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(w->hwnd);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(list.begin(), w->hwnd);
  } else {
    auto it = std::find(list.begin(), list.end(), insertAfter);
    list.insert(it == list.end() ? list.end() : it + 1, w->hwnd);
  }
  if (!IsTopLevel(w)) return;
  // Windows it owns come along in front of it, keeping their order.
  std::vector<HWND> owned;
  for (HWND h : list)
    if (h != w->hwnd && OwnedBy(Find(h), w->hwnd)) owned.push_back(h);
  if (owned.empty()) return;
  for (HWND h : owned) Remove(list, h);
  auto at = std::find(list.begin(), list.end(), w->hwnd);
  list.insert(at, owned.begin(), owned.end());
  // Menus and other always-on-top windows of the layer stay in front.
  std::stable_partition(list.begin(), list.end(), [](HWND h) {
    Window* x = Find(h);
    return x && (x->exStyle & WS_EX_TOPMOST);
  });
}

void UnlinkFromTree(Window* w) { Remove(Siblings(w), w->hwnd); }

}  // namespace platform::user
