/*
 * Turns command-line arguments into a one-line request, sends it to a listener on an abstract Unix
 * socket and compares the answer with the expected one. RequestFor gives nothing for arguments it
 * does not know, and HandOver gives false for a failure at any step, so its caller needs no error
 * codes. MayLoad stands apart: it judges a file by its type, owner and permission bits.
 */
#include "launcher/hand_over.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "core/session_name.h"

namespace potrina::launcher {
namespace {

constexpr int kReplyMs = 10000;

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the locale has no say.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool KnownMonitor(std::string_view name) {
  return SameLetters(name, "primary") || SameLetters(name, "pointer") || SameLetters(name, "all");
}

// Closed with the object.
class Socket {
 public:
  Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

double NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default ends
    // the process. A short send goes round again with the rest.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(std::size_t(sent));
  }
  return true;
}

// The answer, up to its line's end, within the time given.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  // One deadline for the whole answer: each poll gets only the time left, so a peer sending byte
  // by byte cannot stretch it.
  const double deadline = NowMs() + timeoutMs;
  // The size is checked before each read, so 63 bytes without a line end can still grow to 127. On
  // a timeout, error or close, what has come so far is returned.
  while (line.size() < 64 && (line.empty() || line.back() != '\n')) {
    const int left = int(deadline - NowMs());
    if (left <= 0) break;
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::array<char, 64> buffer{};
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(buffer.data(), std::size_t(got));
  }
  return line;
}

}  // namespace

std::optional<std::string> RequestFor(const std::vector<std::string_view>& arguments) {
  std::string_view mode = kShowRequest;
  std::optional<std::string_view> monitor;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--resident" || argument == "--toggle") {
      const std::string_view word = argument == "--resident" ? kResidentRequest : kToggleRequest;
      // The two modes exclude each other in either order; repeating the same one passes.
      if (mode != kShowRequest && mode != word) return std::nullopt;
      mode = word;
    } else if (argument == "--monitor" && i + 1 < arguments.size()) {
      monitor = arguments[++i];
    } else if (argument.starts_with("--monitor=")) {
      monitor = argument.substr(std::strlen("--monitor="));
    } else {
      return std::nullopt;
    }
    // Checked after each argument, so a wrong name is refused even if a later --monitor would
    // replace it.
    if (monitor && !KnownMonitor(*monitor)) return std::nullopt;
  }
  std::string request(mode);
  if (monitor) request += ' ' + std::string(*monitor);
  return request;
}

bool HandOver(const std::string& socketName, const std::string& request) {
  Socket socket;
  sockaddr_un address{};
  // An abstract name: a zero byte, then the name, the address exactly as long as that.
  if (socket.fd() < 0 || socketName.size() + 1 > sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
  // Every byte within the length counts as part of an abstract name, trailing zeros too: a
  // five-letter name gives the offset plus 6.
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
  // Abstract sockets have no file permissions: whoever listens must be this user.
  ucred peer{};
  socklen_t peerLength = sizeof peer;
  if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != ::getuid())
    return false;
  if (!SendAll(socket.fd(), request + '\n')) return false;
  return ReadLine(socket.fd(), kReplyMs) == kRequestTaken;
}

bool MayLoad(const char* file) {
  struct stat status {};
  // Links are followed, so the target's type, owner and mode count.
  if (::stat(file, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return (status.st_uid == ::getuid() || status.st_uid == 0) && !(status.st_mode & S_IWOTH);
}

}  // namespace potrina::launcher
