// The toolbox: the library's classes with their toolbox bitmaps and
// titles, then the standard controls. A click starts placing one.
#include "editor.h"
#include "platform/gdi.h"
#include "platform/user_controls.h"

namespace dlgedit {
namespace {

// The row number is the index into e.tools, for painting as for clicks. Both divide the window
// into rows of kToolHeight, so they must change together.
LRESULT CALLBACK ToolboxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor& e = TheEditor();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window, &ps);
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
      // A bitmap can be drawn only from a device context it is selected into, so one memory
      // context serves all the rows.
      const HDC pictures = CreateCompatibleDC(dc);
      for (size_t i = 0; i < e.tools.size(); ++i) {
        const Tool& tool = e.tools[i];
        const int top = static_cast<int>(i) * kToolHeight;
        RECT row{0, top, kToolboxWidth, top + kToolHeight};
        // The tool being placed is shown in white on dark blue. The text colour is set in both
        // branches because it would otherwise carry over from the row before.
        if (static_cast<int>(i) == e.placing) {
          const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
          FillRect(dc, &row, brush);
          DeleteObject(brush);
          SetTextColor(dc, RGB(255, 255, 255));
        } else {
          SetTextColor(dc, RGB(0, 0, 0));
        }
        if (tool.library && tool.library->bitmap) {
          BITMAP bm{};
          GetObject(tool.library->bitmap, sizeof bm, &bm);
          const HGDIOBJ old = SelectObject(pictures, tool.library->bitmap);
          // Half the difference in height goes above the picture, which centres it in its row at
          // its own size.
          BitBlt(dc, 4, top + (kToolHeight - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, pictures, 0, 0, SRCCOPY);
          // The bitmap is taken out again after each row, as one still selected would be tied up
          // in this context when it is deleted.
          SelectObject(pictures, old);
        } else {
          // The standard controls get a plain box with their initial.
          RECT box{6, top + 5, 26, top + 25};
          FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
          DrawText(dc, tool.title.substr(0, 1).c_str(), 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        RECT label{34, top, kToolboxWidth - 2, top + kToolHeight};
        // DT_NOPREFIX shows an ampersand in a title as it is, rather than as an underline.
        DrawText(dc, tool.title.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
      DeleteDC(pictures);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int tool = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))) / kToolHeight;
      // The border or space below the last row can give an index past the end, which is ignored.
      if (tool >= 0 && tool < static_cast<int>(e.tools.size())) StartPlacing(e, tool);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Describes a control that doesn't come from the library. Its library pointer is left at Tool's
// default, and painting picks the plain box when that is null. The child and visible styles are
// added here, so callers give only what differs.
Tool Standard(const char* title, uint8_t classCode, uint32_t style, int16_t cx, int16_t cy, const char* text) {
  Tool tool;
  tool.title = title;
  tool.classCode = classCode;
  tool.style = WS_CHILD | WS_VISIBLE | style;
  tool.cx = cx;
  tool.cy = cy;
  tool.text = text;
  return tool;
}

}  // namespace

// Has to run before the main window is created, because MainProc makes a window of this class
// while handling WM_CREATE.
void RegisterToolbox(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ToolboxProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "DlgEditToolbox";
  RegisterClass(&wc);
}

// The order made here fixes each tool's number for painting, clicks and ToolOnScreen. Clearing
// first keeps a second call from adding the tools twice.
void BuildTools(Editor& e) {
  e.tools.clear();
  for (const LibraryClass& c : e.library.Classes()) {
    Tool tool;
    tool.title = c.title.empty() ? c.name : c.title;
    // The tool keeps a pointer into the library's class list, so that list must not be reloaded or
    // changed while the tools are in use.
    tool.library = &c;
    e.tools.push_back(tool);
  }
  e.tools.push_back(Standard("Button", 0x80, BS_PUSHBUTTON | WS_TABSTOP, 50, 14, "Button"));
  e.tools.push_back(Standard("Edit", 0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 12, ""));
  e.tools.push_back(Standard("Static", 0x82, SS_LEFT, 40, 8, "Text"));
  e.tools.push_back(Standard("List box", 0x83, WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 60, 40, ""));
  e.tools.push_back(Standard("Combo box", 0x85, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 50, ""));
  // A group box has the same class code as a button, 0x80; only its style sets it apart.
  e.tools.push_back(Standard("Group box", 0x80, BS_GROUPBOX, 80, 40, "Group"));
}

// Gives the middle of a tool's row in screen coordinates; tool 2 lies two and a half row heights
// below the toolbox's top. The toolbox window must exist, and the index isn't checked.
POINT ToolOnScreen(const Editor& e, int tool) {
  POINT p{kToolboxWidth / 2, tool * kToolHeight + kToolHeight / 2};
  ClientToScreen(e.toolbox, &p);
  return p;
}

}  // namespace dlgedit
