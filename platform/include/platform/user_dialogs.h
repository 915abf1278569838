// Dialog boxes: modal and modeless dialogs built from templates (resources
// or memory) in dialog units, the dialog procedure and its default
// processing, the control helpers, keyboard navigation (IsDialogMessage),
// and the message box shown as a real dialog.
#pragma once

#include <memory>

#include "platform/msgbox.h"
#include "platform/user_messages.h"
#include "platform/windef.h"

// ---- Styles, messages, codes ---------------------------------------------------------

#pragma GCC visibility push(default)

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
// DS_MODALFRAME is in user_styles.h: the window frame needs it too.
constexpr DWORD DS_NOIDLEMSG = 0x100;

constexpr UINT DM_GETDEFID = WM_USER + 0;  // MAKELONG(id, DC_HASDEFID), or 0
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Window extra bytes of the dialog class: DWL_MSGRESULT is what the
// dialog manager returns for a message the procedure handled (TRUE), and
// DWL_USER is the program's own.
constexpr int DLGWINDOWEXTRA = 30;
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_USER = 8;

// WM_CTLCOLOR: wParam the DC, lParam MAKELONG(control, CTLCOLOR_*).
constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;

// WM_ENTERIDLE wParam while a modal dialog waits.
constexpr WPARAM MSGF_DIALOGBOX = 0;

// ---- Dialogs ---------------------------------------------------------------------------

// Modal: the owner is disabled while the dialog's own loop runs. Returns
// EndDialog's result, or -1 when the dialog could not be made (no such
// template, a control of a class nobody registered) or could never be
// answered (a virtual screen with nothing left to happen).
int WINAPI DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
// The template in a global memory block in the 16-bit layout.
int WINAPI DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc);
int WINAPI DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc,
                                  LPARAM init);
// Modeless; shown at once when the template has WS_VISIBLE.
HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
HWND WINAPI CreateDialogIndirect(HINSTANCE instance, const void FAR* dialogTemplate, HWND owner, DLGPROC proc);
HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, const void FAR* dialogTemplate, HWND owner,
                                      DLGPROC proc, LPARAM init);
// Ends a modal dialog with `result` (the dialog goes when its loop ends);
// a modeless one is only hidden.
void WINAPI EndDialog(HWND dialog, int result);
// What the dialog window does with a message: the dialog procedure first,
// then the default processing. Windows of a dialog class of the program's
// own (CLASS in the template) call it instead of DefWindowProc.
LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog keyboard for the dialog or plain window `dialog` and its
// controls: Tab and Shift-Tab, arrows in a group, Return, Escape and
// mnemonics. TRUE when the message was for them and has been handled
// (translated and dispatched if need be).
BOOL WINAPI IsDialogMessage(HWND dialog, MSG* msg);
BOOL WINAPI MapDialogRect(HWND dialog, RECT* rect);
// The system font's dialog units: width low, height high.
LONG WINAPI GetDialogBaseUnits();

// ---- Controls of a dialog -------------------------------------------------------------

void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text);
// Copies at most size-1 characters and terminates; the length copied.
int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR text, int size);
void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The number at the start of the control's text (leading blanks skipped,
// reading stops at the first character that is no digit); 0 with
// *translated FALSE when there is none or it does not fit 16 bits.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
// Checks `check` and unchecks the other buttons first..last.
void WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
// The next (or previous) visible, enabled control with WS_TABSTOP after
// `control`, going round; `control` itself when there is no other.
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The same within the control's group (from a WS_GROUP control to the next).
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Fills the list box `listId` with what `pathSpec` matches (it may name a
// folder and a pattern: "C:\WAVES\*.WAV"), sets the current directory to
// its folder, and shows that folder in the static `staticId` (0: none).
// The pattern part of pathSpec is left in it. FALSE for a folder that
// does not exist.
int WINAPI DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType);
int WINAPI DlgDirListComboBox(HWND dialog, LPSTR pathSpec, int comboId, int staticId, UINT fileType);
// The selected entry of a DlgDirList list box: a file name as it is, a
// directory as "NAME\", a drive as "C:"; TRUE for a directory or drive.
BOOL WINAPI DlgDirSelect(HWND dialog, LPSTR buffer, int listId);
BOOL WINAPI DlgDirSelectComboBox(HWND dialog, LPSTR buffer, int comboId);

namespace platform {

// The message box as a real dialog: icon, wrapped text and buttons,
// centred on the screen, modal to its owner (or, with MB_SYSTEMMODAL or
// MB_TASKMODAL, to every window of the program).
class DialogMessageBoxPresenter : public MessageBoxPresenter {
 public:
  int Present(const MessageBoxCall& call) override;
};

// Binds the dialog presenter (GUI programs call it at start); returns the
// presenter it replaced.
std::shared_ptr<MessageBoxPresenter> UseDialogMessageBoxes();

}  // namespace platform

#pragma GCC visibility pop
