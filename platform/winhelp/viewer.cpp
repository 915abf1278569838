// The help viewer: one top-level window showing a topic, with Contents and
// Back buttons, word-wrapped paragraphs, list items and links. It runs in
// the program's own message loop, beside the program's windows.
#include <algorithm>
#include <memory>

#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/vkeys.h"
#include "platform/winhelp.h"
#include "viewer.h"

namespace platform::help {

namespace {

constexpr const char* kClassName = "MorveloHelpViewer";
// Height of the strip that holds the buttons. Text, scroll bar and clipping all start from it.
constexpr int kButtonBar = 30;
constexpr int kMargin = 12;
constexpr int kIndent = 18;
constexpr int kLineGap = 3;
constexpr int kParagraphGap = 8;
constexpr COLORREF kLinkColor = RGB(0, 128, 0);
constexpr int kLineStep = 20;  // pixels an arrow key or a line of the scroll bar moves

struct Button {
  RECT rect;
  const char* label;
};

// A piece of text drawn in one call: the title, a bullet or a word. Its position is in client
// pixels as if nothing were scrolled, so Paint and Click must both subtract the scroll offset.
struct Run {
  int x, y;
  std::string text;
  bool title = false;
  std::string link;  // target keyword, or empty
  SIZE size{};
};

struct Viewer {
  HelpFile file;
  size_t topic = 0;
  // Indexes into file.topics, latest last; they mean nothing once the file is replaced.
  std::vector<size_t> history;
  int scroll = 0;
  // Measured from the top of the window, button bar included, and known only after Layout has run.
  int contentHeight = 0;
  // Rebuilt by every paint; Click tests the mouse against these, that is, against what was last
  // drawn.
  std::vector<Run> runs;
  HWND window = 0;
  HWND bar = 0;  // the vertical scroll bar along the text's right edge
};

// The process's single viewer, null while none is open. WM_DESTROY empties it, so a pointer taken
// from it must not be used after the window is destroyed.
std::unique_ptr<Viewer>& State() {
  static std::unique_ptr<Viewer> viewer;
  return viewer;
}

// A negative height asks for that character height rather than cell height. The caller owns the
// font and must delete it.
HFONT MakeFont(bool title, bool underline) {
  return CreateFont(title ? -18 : -14, 0, 0, 0, title ? FW_BOLD : FW_NORMAL, 0, underline ? 1 : 0, 0, ANSI_CHARSET, 0,
                    0, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

Button ContentsButton() { return {{6, 4, 86, 26}, "Contents"}; }
Button BackButton() { return {{92, 4, 172, 26}, "Back"}; }

// Splits a paragraph into words; "[[Key]]" becomes one linked word.
std::vector<std::pair<std::string, std::string>> Words(const std::string& paragraph) {
  // Each pair is the text and its link target. "See [[Setup]], then" gives "See" with no target,
  // "Setup" linked to Setup, "," marked "\x01", and "then". A key containing spaces stays one
  // word, so it never breaks across lines.
  std::vector<std::pair<std::string, std::string>> words;
  size_t i = 0;
  while (i < paragraph.size()) {
    if (paragraph[i] == ' ') {
      ++i;
      continue;
    }
    if (paragraph.compare(i, 2, "[[") == 0) {
      const size_t close = paragraph.find("]]", i);
      // Without a closing "]]" control falls through and the brackets are shown as ordinary text.
      if (close != std::string::npos) {
        std::string key = paragraph.substr(i + 2, close - i - 2);
        size_t end = close + 2;
        std::string trailing;
        while (end < paragraph.size() && paragraph[end] != ' ') trailing += paragraph[end++];
        words.emplace_back(key, key);
        if (!trailing.empty()) words.emplace_back(trailing, "\x01");  // glued to the link
        i = end;
        continue;
      }
    }
    size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    words.emplace_back(paragraph.substr(i, end - i), "");
    i = end;
  }
  return words;
}

// Lays the topic out for a client width: the runs and the total height.
void Layout(Viewer& v, HDC dc, int width) {
  v.runs.clear();
  const Topic& topic = v.file.topics[v.topic];
  // Keeps at least 40 pixels of line in a very narrow window: a width of 30 gives 52, not 18.
  const int right = std::max(width - kMargin, kMargin + 40);
  int y = kButtonBar + kMargin;

  HFONT titleFont = MakeFont(true, false);
  HFONT bodyFont = MakeFont(false, false);
  HGDIOBJ old = SelectObject(dc, titleFont);
  SIZE size{};
  GetTextExtentPoint(dc, topic.title.c_str(), static_cast<int>(topic.title.size()), &size);
  v.runs.push_back(Run{kMargin, y, topic.title, true, "", size});
  y += size.cy + kParagraphGap + 4;

  SelectObject(dc, bodyFont);
  SIZE space{};
  GetTextExtentPoint(dc, " ", 1, &space);
  for (const std::string& paragraph : topic.paragraphs) {
    const bool item = paragraph.starts_with("* ");
    const int left = kMargin + (item ? kIndent : 0);
    int x = left;
    int lineHeight = space.cy;
    // The bullet hangs in the margin while the item's words start at the indent, so wrapped lines
    // align with the first.
    if (item) v.runs.push_back(Run{kMargin + 4, y, "\x95", false, "", space});
    for (auto& [word, link] : Words(item ? paragraph.substr(2) : paragraph)) {
      GetTextExtentPoint(dc, word.c_str(), static_cast<int>(word.size()), &size);
      const bool glued = link == "\x01";
      // x already includes the space after the previous word, so glued text steps back over it.
      // With a 4-pixel space, a link at 30 that is 40 wide leaves x at 74 and its comma goes at
      // 70.
      int at = glued ? x - space.cx : x;
      // A word wider than the line is still placed when it is the first one, since moving it down
      // would not help. Glued text does not wrap, which keeps punctuation beside its link.
      if (!glued && x > left && x + size.cx > right) {
        x = left;
        y += lineHeight + kLineGap;
        at = x;
      }
      v.runs.push_back(Run{at, y, word, false, glued ? "" : link, size});
      x = at + size.cx + space.cx;
    }
    y += lineHeight + kParagraphGap;
  }
  v.contentHeight = y + kMargin;
  // The fonts must be out of the DC before they are deleted.
  SelectObject(dc, old);
  DeleteObject(titleFont);
  DeleteObject(bodyFont);
}

void DrawButton(HDC dc, const Button& button, bool enabled) {
  RECT r = button.rect;
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &r, face);
  DeleteObject(face);
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  // One continuous path: the light pen draws the left and top edges, then the shadow pen carries
  // on from the top right corner down and back along the bottom, which makes the button look
  // raised.
  HGDIOBJ old = SelectObject(dc, light);
  MoveTo(dc, r.left, r.bottom - 1);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, shadow);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(shadow);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
  DrawText(dc, button.label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int TextRight(const RECT& client) { return std::max(0, static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL)); }

// Content 900 high in a client area of 460 can scroll by 440; content that fits gives 0. Both
// heights include the button bar, so it cancels out.
int MaxScroll(const Viewer& v, const RECT& client) { return std::max(0, v.contentHeight - static_cast<int>(client.bottom)); }

void PlaceBar(const Viewer& v, const RECT& client) {
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(v.bar, client.right - width, kButtonBar, width, std::max(0, static_cast<int>(client.bottom) - kButtonBar), TRUE);
}

// Called from every paint, so it touches the bar only where range or position differs, which
// spares needless redraws.
void UpdateBar(const Viewer& v, const RECT& client) {
  int low = 0, high = 0;
  GetScrollRange(v.bar, SB_CTL, &low, &high);
  if (high != MaxScroll(v, client)) SetScrollRange(v.bar, SB_CTL, 0, MaxScroll(v, client), TRUE);
  if (GetScrollPos(v.bar, SB_CTL) != v.scroll) SetScrollPos(v.bar, SB_CTL, v.scroll, TRUE);
}

void Paint(Viewer& v, HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const int textRight = TextRight(client);
  // Layout comes first because the scroll range depends on the height it finds for the current
  // width.
  Layout(v, dc, textRight);
  UpdateBar(v, client);

  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  RECT text = {0, kButtonBar, textRight, client.bottom};
  // WM_ERASEBKGND does no erasing, so the old text has to be covered here.
  FillRect(dc, &text, white);
  DeleteObject(white);

  // Stops lines scrolled partly out of view from being drawn over the button bar or under the
  // scroll bar.
  HRGN clip = CreateRectRgn(0, kButtonBar + 1, textRight, client.bottom);
  SelectClipRgn(dc, clip);
  SetBkMode(dc, TRANSPARENT);
  HFONT fonts[3] = {MakeFont(true, false), MakeFont(false, false), MakeFont(false, true)};
  HGDIOBJ old = SelectObject(dc, fonts[1]);
  for (const Run& run : v.runs) {
    const bool link = !run.link.empty();
    SelectObject(dc, run.title ? fonts[0] : link ? fonts[2] : fonts[1]);
    SetTextColor(dc, link ? kLinkColor : RGB(0, 0, 0));
    TextOut(dc, run.x, run.y - v.scroll, run.text.c_str(), static_cast<int>(run.text.size()));
  }
  SelectObject(dc, old);
  for (HFONT f : fonts) DeleteObject(f);
  // Clipping is lifted before the button bar is drawn, as the bar lies outside the region.
  SelectClipRgn(dc, 0);
  DeleteObject(clip);

  RECT bar = {0, 0, client.right, kButtonBar};
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &bar, face);
  DeleteObject(face);
  HPEN line = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, line);
  MoveTo(dc, 0, kButtonBar - 1);
  LineTo(dc, client.right, kButtonBar - 1);
  SelectObject(dc, oldPen);
  DeleteObject(line);
  DrawButton(dc, ContentsButton(), true);
  DrawButton(dc, BackButton(), !v.history.empty());
  EndPaint(window, &paint);
}

// Every scrolling request ends here. The target is clamped, so callers may pass values out of
// range, such as the whole content height to reach the end.
void ScrollTo(Viewer& v, HWND window, int scroll) {
  RECT client;
  GetClientRect(window, &client);
  const int to = std::clamp(scroll, 0, MaxScroll(v, client));
  if (to == v.scroll) return;
  v.scroll = to;
  SetScrollPos(v.bar, SB_CTL, v.scroll, TRUE);
  // The button bar does not move with the text and is left out of the repaint.
  RECT text = {0, kButtonBar, TextRight(client), client.bottom};
  InvalidateRect(window, &text, FALSE);
}

int PageOf(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // A page leaves one line step of the old text in view: a client height of 460 moves 410 pixels.
  // In a tiny window it still moves one step.
  return std::max(kLineStep, static_cast<int>(client.bottom) - kButtonBar - kLineStep);
}

// Right and bottom edges are excluded, so rectangles that touch do not both claim a point.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Click(Viewer& v, HWND window, int x, int y) {
  if (Inside(ContentsButton().rect, x, y)) {
    ShowTopic(0, true);
    return;
  }
  if (Inside(BackButton().rect, x, y)) {
    if (!v.history.empty()) {
      const size_t previous = v.history.back();
      // The entry is taken off before the topic is shown, and ShowTopic is told not to remember,
      // so going back does not add to the history.
      v.history.pop_back();
      ShowTopic(previous, false);
    }
    return;
  }
  // Scrolled text can have positions behind the button bar; a click there must not follow a hidden
  // link.
  if (y < kButtonBar) return;
  for (const Run& run : v.runs) {
    const RECT r = {run.x, run.y - v.scroll, run.x + run.size.cx, run.y - v.scroll + run.size.cy};
    if (!run.link.empty() && Inside(r, x, y)) {
      // Turns the topic Find returns into its index. ReadHelpFile does not check links, so the
      // target may be unknown; Find then gives null, no address matches and the click does
      // nothing.
      for (size_t i = 0; i < v.file.topics.size(); ++i)
        if (&v.file.topics[i] == v.file.Find(run.link)) ShowTopic(i, true);
      return;
    }
  }
  (void)window;
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Viewer* v = State().get();
  // While CreateWindow runs, the window field is still 0, so the creation messages take the
  // default path.
  if (!v || v->window != window) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      Paint(*v, window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE: {
      RECT client;
      GetClientRect(window, &client);
      PlaceBar(*v, client);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const POINT p = MAKEPOINT(lParam);
      Click(*v, window, p.x, p.y);
      return 0;
    }
    case WM_VSCROLL:
      switch (wParam) {
        case SB_LINEUP: ScrollTo(*v, window, v->scroll - kLineStep); break;
        case SB_LINEDOWN: ScrollTo(*v, window, v->scroll + kLineStep); break;
        case SB_PAGEUP: ScrollTo(*v, window, v->scroll - PageOf(window)); break;
        case SB_PAGEDOWN: ScrollTo(*v, window, v->scroll + PageOf(window)); break;
        case SB_THUMBTRACK:
        // The thumb position is a signed 16-bit value in the low word of lParam.
        case SB_THUMBPOSITION: ScrollTo(*v, window, static_cast<int16_t>(LOWORD(lParam))); break;
        case SB_TOP: ScrollTo(*v, window, 0); break;
        case SB_BOTTOM: ScrollTo(*v, window, v->contentHeight); break;
        default: break;
      }
      return 0;
    // The signed turn of the wheel is in the low word of wParam; 120 moves the text 3 * 20 = 60
    // pixels towards the top, and a negative value moves it down.
    case WM_MOUSEWHEEL:
      // Three lines a notch, as the host's wheel scrolls.
      ScrollTo(*v, window, v->scroll - static_cast<int16_t>(wParam) * 3 * kLineStep / 120);
      return 0;
    case WM_KEYDOWN: {
      switch (wParam) {
        case VK_UP: ScrollTo(*v, window, v->scroll - kLineStep); break;
        case VK_DOWN: ScrollTo(*v, window, v->scroll + kLineStep); break;
        case VK_PRIOR: ScrollTo(*v, window, v->scroll - PageOf(window)); break;
        case VK_NEXT: ScrollTo(*v, window, v->scroll + PageOf(window)); break;
        case VK_HOME: ScrollTo(*v, window, 0); break;
        case VK_END: ScrollTo(*v, window, v->contentHeight); break;
        // Clicks one pixel inside the Back button, so the key obeys the same empty-history rule as
        // the mouse.
        case VK_BACK: Click(*v, window, BackButton().rect.left + 1, BackButton().rect.top + 1); break;
        default: break;
      }
      return 0;
    }
    case WM_DESTROY:
      // Frees the object v points to; nothing may use v after this.
      State().reset();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void EnsureClass() {
  WNDCLASS wc{};
  // Asked each time: the window layer may have been reset since (tests).
  if (GetClassInfo(0, kClassName, &wc)) return;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = ViewerProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClass(&wc);
}

}  // namespace

void OpenViewer(HelpFile file, size_t topic) {
  auto& state = State();
  // A viewer whose window is gone is rebuilt from scratch; otherwise the open window is reused for
  // the new file.
  if (!state || !IsWindow(state->window)) {
    EnsureClass();
    state = std::make_unique<Viewer>();
    state->file = std::move(file);
    state->window = CreateWindow(kClassName, "Help", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 560, 460, 0, 0, 0,
                                 nullptr);
    state->bar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, state->window, 0, 0, nullptr);
    RECT client;
    GetClientRect(state->window, &client);
    // The WM_SIZE sent during creation went to the default handler, so the bar is placed by hand
    // this once.
    PlaceBar(*state, client);
    ShowWindow(state->window, SW_SHOWNORMAL);
  } else {
    state->file = std::move(file);
    // The old entries index the previous file's topics.
    state->history.clear();
  }
  ShowTopic(topic, false);
  SetWindowPos(state->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Switches the topic and leaves layout to the next paint. An index out of range or a closed viewer
// changes nothing.
void ShowTopic(size_t topic, bool remember) {
  Viewer* v = State().get();
  if (!v || topic >= v->file.topics.size()) return;
  // Choosing the topic already shown adds no entry, so Back always leads to a different page.
  if (remember && topic != v->topic) v->history.push_back(v->topic);
  v->topic = topic;
  v->scroll = 0;
  SetScrollPos(v->bar, SB_CTL, 0, TRUE);
  SetWindowText(v->window, ("Help - " + v->file.topics[topic].title).c_str());
  InvalidateRect(v->window, nullptr, FALSE);
}

void CloseViewer() {
  // DestroyWindow sends WM_DESTROY, which already empties the state; the reset below covers a
  // state whose window was gone before.
  if (State() && IsWindow(State()->window)) DestroyWindow(State()->window);
  State().reset();
}

HWND ViewerWindow() { return State() ? State()->window : 0; }
std::string ViewerTopic() { return State() ? State()->file.topics[State()->topic].keyword : std::string(); }

}  // namespace platform::help
