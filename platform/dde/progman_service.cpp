// The program-group server: a hidden window of the layer that joins a
// "PROGMAN" conversation when a program broadcasts WM_DDE_INITIATE (it is
// created just before the broadcast), runs each WM_DDE_EXECUTE string and
// answers it with a positive or a negative WM_DDE_ACK, and goes away when
// the conversation ends. It runs as another task would: its messages are
// served while the program waits for the acknowledgement.
#include <cstring>
#include <map>
#include <string>

#include "platform/dde.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user_layer.h"

namespace platform::dde {
namespace {

constexpr char kServiceName[] = "PROGMAN";
constexpr char kClassName[] = "MorveloProgramGroupServer";

struct Conversation {
  std::string group;  // the current group, set by CreateGroup
};

std::map<HWND, Conversation>& Conversations() {
  static std::map<HWND, Conversation> conversations;
  return conversations;
}

HWND& Server() {
  static HWND server = 0;
  return server;
}

bool NamesService(ATOM atom) {
  if (atom == 0) return true;  // any service
  char name[256];
  GlobalGetAtomName(atom, name, sizeof name);
  return lstrcmpi(name, kServiceName) == 0;
}

std::string CommandText(HGLOBAL block) {
  const char* text = static_cast<const char*>(GlobalLock(block));
  if (!text) return {};
  const size_t size = GlobalSize(block);
  std::string command(text, strnlen(text, size));
  GlobalUnlock(block);
  return command;
}

LRESULT CALLBACK ServerProc(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND client = wParam;
  switch (message) {
    case WM_DDE_INITIATE:
      if (client != self && NamesService(LOWORD(lParam)) && NamesService(HIWORD(lParam))) {
        Conversations()[client] = Conversation{};
        // The client deletes the atoms of the answer.
        SendMessage(client, WM_DDE_ACK, self, MAKELONG(GlobalAddAtom(kServiceName), GlobalAddAtom(kServiceName)));
      }
      return 0;
    case WM_DDE_EXECUTE: {
      const HGLOBAL block = HIWORD(lParam);
      WORD status = 0;
      auto conversation = Conversations().find(client);
      if (conversation != Conversations().end()) {
        std::string error;
        const auto commands = ParseGroupCommands(CommandText(block), &error);
        bool done = commands.has_value();
        if (commands) {
          for (const GroupCommand& command : *commands) {
            if (!ExecuteGroupCommand(command, &conversation->second.group, &error)) {
              done = false;
              break;
            }
          }
        }
        status = done ? DDE_FACK : 0;
      }
      // The block goes back with the answer; its owner frees it.
      if (!PostMessage(client, WM_DDE_ACK, self, MAKELONG(status, block))) Conversations().erase(client);
      return 0;
    }
    case WM_DDE_TERMINATE:
      if (Conversations().erase(client)) PostMessage(client, WM_DDE_TERMINATE, self, 0);
      if (Conversations().empty()) DestroyWindow(self);
      return 0;
    case WM_DESTROY:
      if (Server() == self) Server() = 0;
      Conversations().clear();
      return 0;
    default:
      return DefWindowProc(self, message, wParam, lParam);
  }
}

void StartServer() {
  if (Server() && IsWindow(Server())) return;
  const HINSTANCE instance = InstanceOf(reinterpret_cast<const void*>(&ServerProc));
  WNDCLASS wc{};
  if (!GetClassInfo(instance, kClassName, &wc)) {
    wc.lpfnWndProc = ServerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
  }
  Conversations().clear();
  Server() = CreateWindow(kClassName, kServiceName, WS_OVERLAPPED, 0, 0, 0, 0, 0, 0, instance, nullptr);
  if (Server()) RunAsOtherTask(Server());
}

void OnBroadcast(UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_DDE_INITIATE && LOWORD(lParam) != 0 && NamesService(LOWORD(lParam))) StartServer();
}

// The service is there for every program that links the layer's DDE.
const bool registered = (AddBroadcastHook(OnBroadcast), true);

}  // namespace

HWND ProgramGroupServer() {
  (void)registered;
  return Server() && IsWindow(Server()) ? Server() : 0;
}

}  // namespace platform::dde
