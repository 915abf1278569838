// The editor's main window: the menu, the toolbox and the list of the
// script's dialogs on the left, the shown dialog beside them; opening and
// saving scripts.
#include <cstdio>
#include <sstream>

#include "dlgedit_ids.h"
#include "editor.h"
#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"

namespace dlgedit {
namespace {

constexpr const char* kTitle = "Dialog Editor";

// The returned function holds a reference to the editor, so it may be called only while that
// Editor exists. SaveScript asks it which flags belong to a class name and style.
FlagsText LibraryFlags(const Editor& e) {
  return [&e](const std::string& className, uint32_t style) { return e.library.Flags(className, style); };
}

// True as soon as one flag is set. MarkChanged sets flags by dialog index, and both the title's
// star and the question in MayClose depend on this answer.
bool Changed(const Editor& e) {
  for (bool c : e.document.changed)
    if (c) return true;
  return false;
}

// With no script open there is nothing to lose, so the result is true. False means the script is
// still unsaved, and MayClose then keeps it open. The script is written even when no flag is set.
bool Save(Editor& e) {
  if (!e.open) return true;
  const std::string failed = SaveScript(e.document, LibraryFlags(e));
  if (!failed.empty()) {
    MessageBox(e.main, ("The script was not saved: " + failed).c_str(), kTitle, MB_OK | MB_ICONSTOP);
    return false;
  }
  std::fprintf(stderr, "saved %s\n", e.document.path.c_str());
  std::fflush(stderr);
  Retitle(e);
  return true;
}

// Before the script goes: true when it may.
bool MayClose(Editor& e) {
  if (!e.open || !Changed(e)) return true;
  const std::string text = "Save the changes to " + e.document.path + "?";
  const int answer = MessageBox(e.main, text.c_str(), kTitle, MB_YESNOCANCEL | MB_ICONQUESTION);
  // Cancel, or Yes followed by a failed save, gives false, so the caller leaves the script and the
  // window as they are. No gives true without writing.
  return answer == IDNO || (answer == IDYES && Save(e));
}

// Entries go in document order, because the list position is used directly as the dialog's index
// by Command and ShowDialog. A dialog whose name is written as a macro is listed under the macro,
// another by its own description.
void FillDialogList(Editor& e) {
  SendMessage(e.dialogList, LB_RESETCONTENT, 0, 0);
  for (const rc::DialogSource& d : e.document.dialogs) {
    const std::string name = d.nameMacro.empty() ? d.name.Describe() : d.nameMacro;
    SendMessage(e.dialogList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

void Open(Editor& e, const std::string& path, const rc::CompileOptions& options) {
  try {
    // The script is read into a local first, so a compile error leaves the old script, its design
    // and the list untouched. The order also matters because options may refer to
    // e.document.options, which the move below replaces.
    ScriptDocument document = OpenScript(path, options);
    CloseDesign(e);
    e.document = std::move(document);
    e.open = true;
    // -1 stands for no dialog and no selection. Without this reset, MarkChanged or the list's
    // comparison could work with an index from the previous script.
    e.current = e.selected = -1;
  } catch (const rc::CompileError& error) {
    MessageBox(e.main, error.what(), kTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  FillDialogList(e);
  Retitle(e);
  std::fprintf(stderr, "opened %s with %zu dialogs\n", path.c_str(), e.document.dialogs.size());
  std::fflush(stderr);
  if (!e.document.dialogs.empty()) {
    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the first dialog has to be shown by a
    // call of its own.
    SendMessage(e.dialogList, LB_SETCURSEL, 0, 0);
    ShowDialog(e, 0);
  }
}

void AskOpen(Editor& e) {
  // The question about changes comes before the file dialog. Cancelling the file dialog afterwards
  // still leaves the current script open.
  if (!MayClose(e)) return;
  char file[260] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = e.main;
  // The filter is a run of description and pattern pairs, each ended by a zero. The last written
  // zero and the literal's own one make the double zero that ends the run.
  ofn.lpstrFilter = "Resource scripts (*.RC)\0*.rc\0All files (*.*)\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = "Open Resource Script";
  ofn.lpstrDefExt = "RC";
  ofn.Flags = OFN_FILEMUSTEXIST;
  if (!GetOpenFileName(&ofn)) return;
  const std::optional<std::string> host = platform::ResolvePath(file);
  // The include folders in the current options are carried over to the next script.
  if (host) Open(e, *host, e.document.options);
}

void Command(Editor& e, WPARAM id, LPARAM lParam) {
  switch (id) {
    case IDM_OPEN: AskOpen(e); return;
    case IDM_SAVE: Save(e); return;
    // Exit goes through WM_CLOSE, so the menu asks about unsaved changes just as closing the
    // window does.
    case IDM_EXIT: SendMessage(e.main, WM_CLOSE, 0, 0); return;
    case IDM_NEWDIALOG:
      if (e.open) NewDialog(e);
      return;
    // The Style and Delete commands are passed on as key presses, so menu and keyboard share one
    // path through DesignKey.
    case IDM_STYLE: DesignKey(e, VK_RETURN); return;
    case IDM_DELETE: DesignKey(e, VK_DELETE); return;
    case IDC_DIALOGS:
      // The notification code is in the high word of lParam, with the control's identifier alone
      // in wParam.
      if (HIWORD(static_cast<uintptr_t>(lParam)) == LBN_SELCHANGE) {
        const LRESULT at = SendMessage(e.dialogList, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value when nothing is selected. Choosing the dialog
        // already shown does nothing.
        if (at >= 0 && at != e.current) ShowDialog(e, static_cast<int>(at));
      }
      return;
    default: return;
  }
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor& e = TheEditor();
  switch (message) {
    case WM_CREATE:
      // WM_CREATE arrives before CreateWindow returns in WinMain, so the handle is stored here for
      // code that needs e.main early.
      e.main = window;
      e.toolbox = CreateWindow("DlgEditToolbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, kToolboxWidth,
                               static_cast<int>(e.tools.size()) * kToolHeight + 2, window, 0, e.instance, nullptr);
      // The list starts 8 pixels below the last tool row, so the tools must be built before this
      // window is created. For a child window the menu argument is its identifier, which comes
      // back in WM_COMMAND.
      e.dialogList = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0,
                                  static_cast<int>(e.tools.size()) * kToolHeight + 8, kToolboxWidth, 160, window,
                                  static_cast<HMENU>(IDC_DIALOGS), e.instance, nullptr);
      return 0;
    case WM_COMMAND: Command(e, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (GetCapture() == window) {
        // The words are sign-extended because a captured mouse can be left of or above the client
        // area: 0xFFFF must become -1, not 65535. CapturedMouse gets the point in screen
        // coordinates.
        POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
        ClientToScreen(window, &p);
        CapturedMouse(e, message, p);
      }
      return 0;
    case WM_KEYDOWN: DesignKey(e, wParam); return 0;
    case WM_MOVE:
      if (e.design) RebuildDesign(e);
      return 0;
    case WM_CLOSE:
      // Returning 0 without DestroyWindow keeps the window open, since DefWindowProc would destroy
      // it.
      if (MayClose(e)) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      CloseDesign(e);
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// The command line: -I folders, then the script to open.
void ReadCommandLine(const char* commandLine, rc::CompileOptions& options, std::string& script) {
  std::istringstream in(commandLine ? commandLine : "");
  std::string word;
  while (in >> word) {
    if (word == "-I" && in >> word) options.includeDirs.push_back(word);
    else if (word.starts_with("-I") && word.size() > 2) options.includeDirs.push_back(word.substr(2));
    else script = word;
  }
}

}  // namespace

// The one Editor of the program, made on the first call. Window procedures and the style callbacks
// reach it here because they are given no context of their own.
Editor& TheEditor() {
  static Editor editor;
  return editor;
}

void Retitle(Editor& e) {
  std::string title = kTitle;
  if (e.open) title += " - " + e.document.path + (Changed(e) ? " *" : "");
  SetWindowText(e.main, title.c_str());
}

void MarkChanged(Editor& e) {
  // Changed dialogs are flagged by the same index as the dialogs themselves. With no dialog shown,
  // only the title is refreshed.
  if (e.current >= 0) e.document.changed[static_cast<size_t>(e.current)] = true;
  Retitle(e);
}

}  // namespace dlgedit

using namespace dlgedit;

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  Editor& e = TheEditor();
  e.instance = instance;
  platform::UseDialogMessageBoxes();
  std::string error;
  // The library comes first because BuildTools lists its classes. The toolbox class must also be
  // registered before the main window exists, since WM_CREATE makes the toolbox.
  if (!e.library.Load(error)) {
    std::fprintf(stderr, "morvelo-dlgedit: %s\n", error.c_str());
    return 1;
  }
  e.library.RegisterClasses(instance);
  BuildTools(e);
  RegisterToolbox(instance);

  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(0, IDI_APPLICATION);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "MorveloDialogEditor";
  RegisterClass(&wc);
  const HWND main = CreateWindow("MorveloDialogEditor", "Dialog Editor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0, LoadMenu(instance, "EditorMenu"), instance,
                                 nullptr);
  if (!main) return 1;
  // A normal start is turned into a maximized one; other requests, such as minimized, are kept.
  ShowWindow(main, show == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : show);
  UpdateWindow(main);
  // The positions are printed once the window has been shown, because ToolOnScreen converts
  // through the toolbox's place on the screen.
  for (size_t i = 0; i < e.tools.size(); ++i) {
    const POINT p = ToolOnScreen(e, static_cast<int>(i));
    std::fprintf(stderr, "tool %zu %d %d %s\n", i, p.x, p.y, e.tools[i].title.c_str());
  }
  std::fflush(stderr);

  std::string script;
  ReadCommandLine(commandLine, e.document.options, script);
  if (!script.empty()) Open(e, script, e.document.options);

  const HACCEL keys = LoadAccelerators(instance, "EditorKeys");
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // Accelerators are sent to the main window whichever child has the focus. A translated key
    // must not be dispatched as well, or it would act twice.
    if (TranslateAccelerator(main, keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
