// The program group "La Morvelo" with the program, its help file and the
// read-me file, made through the program manager's DDE commands: a
// conversation window of our own starts the conversation by broadcast,
// sends DeleteGroup, CreateGroup and one AddItem per item, and waits for
// each acknowledgement.
#include "install.h"

ProgramGroup programGroup;

namespace {

struct GroupEntry {
  LPCSTR file;
  LPCSTR title;
  LPCSTR iconFile;
};

// The null file name ends the table; BuildProgramGroup counts up to it to size the item block.
const GroupEntry groupEntries[] = {
    {"MORVELO.EXE", "La Morvelo", "MORVELO.EXE"},
    {"MORVELO.HLP", "Help for Dorrins v1.2", "MORVELO.HLP"},
    {"README.TXT", "Please Read Me!", "README.TXT"},
    {nullptr, nullptr, nullptr},
};

constexpr UINT kStartConversation = WM_USER + 1;
constexpr int kCommandSize = 512;

HINSTANCE groupInstance = 0;
HWND server = 0;
// TRUE until the initiate broadcast has returned. It tells GROUPDLGPROC whether a WM_DDE_ACK
// answers the broadcast or a later command, since the two carry different things in lParam.
BOOL initiating = TRUE;
// Set by GROUPDLGPROC and polled by ExecuteDdeCommand, which clears it before each command.
BOOL acknowledged = FALSE;
HWND conversationWindow = 0;

}  // namespace

BOOL RegisterGroupClass(HINSTANCE instance) {
  groupInstance = instance;
  // Once per start of the installer: one conversation records a server.
  initiating = TRUE;
  server = 0;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GROUPDLGPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(0, IDI_APPLICATION);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "MAKEPROGMANGROUP";
  if (!RegisterClass(&wc)) {
    MessageBeep(0);
    return 0;
  }
  return 1;
}

// Must come before AddGroupItem: count fixes how many items the block holds, and AddGroupItem does
// not check against it. A name longer than 31 characters is cut.
void BeginGroup(int count, LPCSTR name) {
  lstrcpyn(programGroup.name, name, sizeof programGroup.name);
  programGroup.count = 0;
  programGroup.itemBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(count) * sizeof(GroupItem));
  programGroup.items = static_cast<GroupItem FAR*>(GlobalLock(programGroup.itemBlock));
}

// Texts that do not fit their fields are refused, never cut: a cut path
// would name another file.
BOOL AddGroupItem(LPCSTR commandLine, LPCSTR title, LPCSTR iconPath) {
  // Null when BeginGroup could not get its memory.
  if (!programGroup.items) return FALSE;
  if (lstrlen(commandLine) >= kCommandLineSize || lstrlen(title) >= kTitleSize || lstrlen(iconPath) >= kIconPathSize)
    return FALSE;
  GroupItem FAR* item = &programGroup.items[programGroup.count];
  lstrcpy(item->commandLine, commandLine);
  lstrcpy(item->title, title);
  lstrcpy(item->iconPath, iconPath);
  ++programGroup.count;
  return TRUE;
}

void BuildProgramGroup(LPCSTR destination) {
  int count = 0;
  while (groupEntries[count].file) ++count;
  BeginGroup(count, "La Morvelo");
  for (int i = 0; i < count; ++i) {
    char commandLine[kCommandLineSize * 3];
    char iconPath[kIconPathSize * 3];
    // Measured before anything is composed. The 1 is the backslash, and the strict comparison
    // leaves room for the terminator: "C:\MORVELO" with "MORVELO.EXE" makes 10 + 1 + 11 = 22
    // characters, and 111 is the longest that passes.
    const BOOL fits = lstrlen(destination) + 1 + lstrlen(groupEntries[i].file) < kCommandLineSize &&
                      lstrlen(destination) + 1 + lstrlen(groupEntries[i].iconFile) < kIconPathSize;
    if (fits) {
      wsprintf(commandLine, "%s\\%s", destination, groupEntries[i].file);
      wsprintf(iconPath, "%s\\%s", destination, groupEntries[i].iconFile);
    }
    if (!fits || !AddGroupItem(commandLine, groupEntries[i].title, iconPath)) {
      MessageBox(0, "The program group was not created:\nthe folder name is too long for its items.",
                 "Installation info", MB_ICONERROR);
      return;
    }
  }
  CreateProgmanGroup();
}

void CreateProgmanGroup(void) {
  conversationWindow = CreateWindow("MAKEPROGMANGROUP", "MAKEPROGMANGROUP", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                    CW_USEDEFAULT, 0, 0, 0, groupInstance, nullptr);
  ShowWindow(conversationWindow, SW_SHOWNORMAL);
  // SendMessage returns only after the broadcast has been handled, so server is already set when
  // the commands below are sent.
  SendMessage(conversationWindow, kStartConversation, 0, 0);
  if (!SendGroupCommands(conversationWindow, server, &programGroup))
    MessageBox(0, "Error creating progman - group", nullptr, MB_ICONERROR);
  DestroyWindow(conversationWindow);
  conversationWindow = 0;
}

// Deleting the group first makes a repeated installation replace it instead of adding its items
// again. The results of DeleteGroup and CreateGroup are not checked, as there may be no old group
// to delete; a failed AddItem ends the sequence with 0.
int SendGroupCommands(HWND window, HWND to, const ProgramGroup* group) {
  char command[kCommandSize];
  wsprintf(command, "[DeleteGroup(%s)]", group->name);
  ExecuteDdeCommand(window, to, command);
  wsprintf(command, "[CreateGroup(%s)]", group->name);
  ExecuteDdeCommand(window, to, command);
  for (int i = 0; i < group->count; ++i) {
    const GroupItem FAR* item = &group->items[i];
    // The fields' sizes keep the command within its buffer.
    static_assert(kCommandLineSize + kTitleSize + kIconPathSize + 16 < kCommandSize);
    wsprintf(command, "[AddItem(%s,%s,%s)]", item->commandLine, item->title, item->iconPath);
    if (!ExecuteDdeCommand(window, to, command)) return 0;
  }
  return 1;
}

// Posts one command string and pumps this window's messages until the acknowledgement comes, so
// commands go out one at a time. It returns 0 only when the block cannot be made or posted.
int ExecuteDdeCommand(HWND window, HWND to, LPCSTR text) {
  // Cleared before posting, or the previous command's acknowledgement would end the wait at once.
  acknowledged = FALSE;
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(lstrlen(text) + 1));
  if (!block) return 0;
  LPSTR copy = static_cast<LPSTR>(GlobalLock(block));
  if (!copy) {
    GlobalFree(block);
    return 0;
  }
  lstrcpy(copy, text);
  // The high word of lParam carries the block's handle. The server reads the text from that block,
  // so it is freed only after the wait below.
  if (!PostMessage(to, WM_DDE_EXECUTE, window, MAKELONG(0, block))) {
    MessageBox(window, "Posting error", "Error", MB_OK);
    GlobalUnlock(block);
    GlobalFree(block);
    return 0;
  }
  MSG msg;
  while (!acknowledged) {
    // Dispatching is what brings the acknowledgement to GROUPDLGPROC; with nothing queued,
    // WaitMessage sleeps instead of spinning.
    if (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else if (!IsWindow(to) || !WaitMessage()) {
      break;  // the server went away, or nothing can come any more
    }
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return 1;
}

LRESULT CALLBACK GROUPDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kStartConversation: {
      const ATOM application = GlobalAddAtom("PROGMAN");
      const ATOM topic = GlobalAddAtom("");
      // The broadcast is synchronous: servers answer with WM_DDE_ACK while it runs, so server can
      // be tested right after it and the atoms are no longer needed.
      SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, window, MAKELONG(application, topic));
      if (!server) MessageBox(window, "Can't find the program manager!", "Installation error", MB_OK);
      GlobalDeleteAtom(application);
      GlobalDeleteAtom(topic);
      initiating = FALSE;
      break;
    }
    case WM_DDE_ACK:
      // An answer to the broadcast brings the server's window in wParam and two atoms in lParam,
      // which the receiver deletes. Acknowledgements of commands carry no such atoms, so they must
      // not take this branch. If several servers answer, the last one is kept.
      if (initiating) {
        server = wParam;
        GlobalDeleteAtom(LOWORD(lParam));
        GlobalDeleteAtom(HIWORD(lParam));
      }
      acknowledged = TRUE;
      return 0;
    case WM_DESTROY:
      // Ends the conversation when CreateProgmanGroup destroys the window; server is cleared only
      // afterwards because it is the address of this message.
      PostMessage(server, WM_DDE_TERMINATE, window, 0);
      server = 0;
      // SetupMain takes this quit message out of the queue before its closing box and posts it
      // again afterwards.
      PostMessage(window, WM_QUIT, 0, 0);
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
