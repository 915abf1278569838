// A second running copy of a program reaches the first one's windows: the
// first copy listens on a local socket named after the layer's root folder
// and the program; the second finds a window there by class and title and
// raises it. Requests are answered on the first copy's own thread, between
// messages. Only processes of the same user are served.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/wm.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

constexpr int kTimeoutMs = 5000;
// A request line is a few dozen bytes: a client gets this long to send it.
constexpr int kRequestTimeoutMs = 1000;
constexpr size_t kMaxRequest = 512;
// Connections served at once; more are closed at once.
constexpr int kMaxConnections = 8;

}  // namespace

// Unique for a root folder and a program file.
std::string OtherCopySocketName() {
  std::error_code error;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
  return "morvelo-windows:" + std::to_string(std::hash<std::string>{}(RootFolder())) + ":" + exe.substr(0, 48);
}

namespace {

// The socket file in the user's runtime folder, which only the user can
// enter, when the session has one (no other user can take the name first);
// empty otherwise, and when the path is too long for a socket address.
std::string SocketFile() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); !runtime || *runtime != '/') return {};
  std::error_code error;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
  const std::string path = RunFolder() + "/" + exe.substr(0, 48) + ".socket";
  return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

}  // namespace

sockaddr_un OtherCopySocketAddress(socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (const std::string file = SocketFile(); !file.empty()) {
    std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + file.size() + 1);
    return address;
  }
  // An abstract socket otherwise: no file to clean up.
  const std::string name = OtherCopySocketName();
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return address;
}

namespace {

void SetTimeouts(int fd) {
  timeval tv{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// One line, all of it within `timeoutMs`.
bool ReadLine(int fd, std::string* line, int timeoutMs) {
  line->clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char c;
  while (line->size() < kMaxRequest) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = ::read(fd, &c, 1);
    if (n != 1) return false;
    if (c == '\n') return true;
    *line += c;
  }
  return false;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// A whole decimal number in range, or nothing.
std::optional<long> Number(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 11) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  const long v = std::stol(text);
  if (v < low || v > high) return std::nullopt;
  return v;
}

// Names travel as "-" for none, "=" and the text otherwise; tabs and line
// ends cannot be part of them.
std::string Encode(LPCSTR text) { return text ? "=" + std::string(text) : "-"; }
bool Encodable(LPCSTR text) { return !text || std::strpbrk(text, "\t\r\n") == nullptr; }

struct Request {
  std::string line;
  std::string reply;
  bool answered = false;
};

struct Server {
  std::mutex mutex;
  std::condition_variable answered;
  std::deque<Request*> pending;
  bool started = false;
  std::string name;  // the socket listened on; a new root folder gets a new one
  int fd = -1;
  pid_t owner = 0;  // the process listening (a forked child is another copy)
};

Server& TheServer() {
  static Server s;
  return s;
}

}  // namespace

std::string AnswerOtherCopy(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  auto name = [](const std::string& field, std::string* out) -> std::optional<LPCSTR> {
    if (field == "-") return LPCSTR{nullptr};
    if (field.empty() || field[0] != '=') return std::nullopt;
    *out = field.substr(1);
    return out->c_str();
  };
  if (f.size() == 3 && f[0] == "FIND") {
    std::string cls, title;
    const auto c = name(f[1], &cls);
    const auto t = name(f[2], &title);
    if (!c || !t) return "ERR";
    for (HWND h : Desktop().children) {
      Window* w = Find(h);
      if (!w || w->system || w->destroying || !w->cls) continue;
      if (*c && lstrcmpi(w->cls->name.c_str(), *c) != 0) continue;
      if (*t && lstrcmp(w->text.c_str(), *t) != 0) continue;
      return std::to_string(h);
    }
    return "0";
  }
  if (f.size() == 8 && f[0] == "POS") {
    const auto h = Number(f[1], 1, 0xFFFF), after = Number(f[2], 0, 0xFFFF), flags = Number(f[7], 0, 0xFFFF);
    const auto x = Number(f[3], -32768, 32767), y = Number(f[4], -32768, 32767);
    const auto cx = Number(f[5], 0, 32767), cy = Number(f[6], 0, 32767);
    if (!h || !after || !flags || !x || !y || !cx || !cy) return "ERR";
    Window* w = Find(static_cast<HWND>(*h));
    if (!w || !IsTopLevel(w) || w->system) return "0";
    // Another copy may only restack, show and move this program's windows.
    constexpr UINT allowed = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    const HWND insertAfter = *after == HWND_BOTTOM ? HWND_BOTTOM : HWND_TOP;
    const UINT granted = static_cast<UINT>(*flags) & allowed;
    if (!SetWindowPos(static_cast<HWND>(*h), insertAfter, static_cast<int>(*x), static_cast<int>(*y),
                      static_cast<int>(*cx), static_cast<int>(*cy), granted))
      return "0";
    // Brought to the top: the host window comes to the front of the desktop too.
    if (insertAfter == HWND_TOP && !(granted & SWP_NOZORDER)) Host().Raise();
    return "1";
  }
  return "ERR";
}

namespace {

void ServeConnection(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) return;
  SetTimeouts(fd);
  Request request;
  if (!ReadLine(fd, &request.line, kRequestTimeoutMs)) return;
  Server& s = TheServer();
  {
    std::unique_lock lock(s.mutex);
    s.pending.push_back(&request);
  }
  CurrentDisplay().Wake();
  std::unique_lock lock(s.mutex);
  if (!s.answered.wait_for(lock, std::chrono::milliseconds(kTimeoutMs), [&] { return request.answered; })) {
    std::erase(s.pending, &request);
    return;
  }
  lock.unlock();
  WriteAll(fd, request.reply + "\n");
}

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Asks the other copy; empty when there is none or it does not answer.
std::string Ask(const std::string& line) {
  const Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (s.fd() < 0) return {};
  socklen_t length = 0;
  const sockaddr_un address = OtherCopySocketAddress(&length);
  std::string reply;
  SetTimeouts(s.fd());
  if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return {};
  // Whoever holds the name must be a copy of our own user: another user's
  // process would learn what we ask and could answer anything.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(s.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) return {};
  if (WriteAll(s.fd(), line + "\n")) ReadLine(s.fd(), &reply, kTimeoutMs);
  return reply;
}

}  // namespace

namespace {

// Binds the socket and listens. A socket file nobody answers on was left by
// a copy that ended: it is removed and the name taken.
bool BindListening(int fd, const sockaddr_un& address, socklen_t length) {
  const auto* at = reinterpret_cast<const sockaddr*>(&address);
  const bool file = address.sun_path[0] != 0;
  if (file) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(address.sun_path).parent_path(), error);
    std::filesystem::permissions(std::filesystem::path(address.sun_path).parent_path(), std::filesystem::perms::owner_all,
                                 error);
  }
  if (::bind(fd, at, length) != 0) {
    if (!file || errno != EADDRINUSE) return false;
    const Socket probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe.fd() < 0 || ::connect(probe.fd(), at, length) == 0 || errno != ECONNREFUSED) return false;
    ::unlink(address.sun_path);
    if (::bind(fd, at, length) != 0) return false;
  }
  return ::listen(fd, 4) == 0;
}

}  // namespace

void StartServingOtherCopies() {
  Server& s = TheServer();
  const std::string name = OtherCopySocketName();
  if (s.started && s.name == name) return;
  if (s.fd >= 0) ::shutdown(s.fd, SHUT_RDWR);  // its thread ends and closes it
  s.started = true;
  s.name = name;
  s.fd = -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  socklen_t length = 0;
  const sockaddr_un address = OtherCopySocketAddress(&length);
  // A copy that is already listening keeps the name: this one is the second.
  if (!BindListening(fd, address, length)) {
    ::close(fd);
    return;
  }
  s.fd = fd;
  s.owner = getpid();
  std::thread([fd] {
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        break;
      }
      static std::atomic<int> serving{0};
      if (serving.fetch_add(1) >= kMaxConnections) {
        serving.fetch_sub(1);
        ::close(client);
        continue;
      }
      std::thread([client] {
        const Socket connection(client);
        ServeConnection(connection.fd());
        serving.fetch_sub(1);
      }).detach();
    }
    ::close(fd);
  }).detach();
}

void ServeOtherCopies() {
  Server& s = TheServer();
  if (!s.started) return;
  std::unique_lock lock(s.mutex);
  while (!s.pending.empty()) {
    Request* r = s.pending.front();
    s.pending.pop_front();
    lock.unlock();
    const std::string reply = AnswerOtherCopy(r->line);
    lock.lock();
    r->reply = reply;
    r->answered = true;
    s.answered.notify_all();
  }
}

HWND FindRemoteWindow(LPCSTR className, LPCSTR title) {
  // The copy that holds the name is the first: there is no other to ask.
  const Server& s = TheServer();
  if (s.fd >= 0 && s.owner == getpid() && s.name == OtherCopySocketName()) return 0;
  if (reinterpret_cast<uintptr_t>(className) <= 0xFFFF && className) return 0;  // atoms mean nothing elsewhere
  if (!Encodable(className) || !Encodable(title)) return 0;
  const auto remote = Number(Ask("FIND\t" + Encode(className) + "\t" + Encode(title)), 1, 0xFFFF);
  if (!remote) return 0;
  Window* proxy = AllocateWindow();
  if (!proxy) return 0;
  proxy->remote = static_cast<HWND>(*remote);
  proxy->text = title ? title : "";
  return proxy->hwnd;
}

BOOL RemoteSetWindowPos(const Window* proxy, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  const std::string line = "POS\t" + std::to_string(proxy->remote) + "\t" + std::to_string(insertAfter) + "\t" +
                           std::to_string(std::clamp(x, -32768, 32767)) + "\t" + std::to_string(std::clamp(y, -32768, 32767)) +
                           "\t" + std::to_string(std::clamp(cx, 0, 32767)) + "\t" + std::to_string(std::clamp(cy, 0, 32767)) +
                           "\t" + std::to_string(flags);
  if (Ask(line) != "1") return FALSE;
  if (insertAfter == HWND_TOP && !(flags & SWP_NOZORDER)) {
    std::error_code error;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    std::fprintf(stderr, "%s: already running; its window was brought to the front\n", exe.c_str());
  }
  return TRUE;
}

}  // namespace platform::user
