/*
 * Talks to sway over its Unix socket in strict request-and-answer pairs: Request frames a message,
 * sends it whole and reads the whole answer before returning, so the two are matched by order
 * alone. Connect opens the socket, and the object owns it until it is destroyed or moved from.
 * Tree, FocusedOutput and Command each make one request and boil the JSON down to a small result,
 * with failure showing as an empty object, an empty string or false. NewestOtherWindow searches a
 * tree already fetched and needs no connection.
 */
#include "platform/wayland/sway_ipc.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cstring>

namespace potrina {
namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr quint32 kRunCommand = 0;
constexpr quint32 kGetOutputs = 3;
constexpr quint32 kGetTree = 4;

// One send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error here instead of a SIGPIPE that would end the process.
bool WriteAll(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::send(socket, data, size, MSG_NOSIGNAL);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// False also when sway closes the connection (recv gives 0) or the receive timeout passes, perhaps
// with part of the data already consumed.
bool ReadAll(int socket, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(socket, data, size, 0);
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Walks tiled and floating children depth first, carrying the best match in `newest`. The largest
// id wins whatever the visiting order: of ids 7 and 12, 12 stays. A node without a pid reads as 0
// and so matches no real process.
void Search(const QJsonObject& node, qint64 pid, std::optional<SwayWindow>& newest) {
  const qint64 id = node.value(QLatin1String("id")).toInteger();
  if (node.value(QLatin1String("pid")).toInteger() == pid &&
      node.value(QLatin1String("fullscreen_mode")).toInt() == 0 && (!newest || id > newest->id))
    newest = SwayWindow{id, node.value(QLatin1String("focused")).toBool()};
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
      Search(child.toObject(), pid, newest);
}

}  // namespace

std::optional<SwayIpc> SwayIpc::Connect() {
  const QByteArray path = qgetenv("SWAYSOCK");
  sockaddr_un address{};
  // The path must be shorter than sun_path, so that the zeroed address keeps a terminating NUL
  // after the copy.
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return std::nullopt;
  // A sway that stopped answering must not hang the program.
  const timeval limit{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return std::nullopt;
  }
  return SwayIpc(socket);
}

// The source is left at -1, which its destructor skips, so the descriptor is closed once.
SwayIpc::SwayIpc(SwayIpc&& other) noexcept : socket_(other.socket_) {
  other.socket_ = -1;
}

SwayIpc::~SwayIpc() {
  if (socket_ >= 0) ::close(socket_);
}

std::optional<QByteArray> SwayIpc::Request(quint32 type, const QByteArray& payload) {
  QByteArray message(kMagic, kMagicSize);
  const quint32 header[2] = {static_cast<quint32>(payload.size()), type};
  message.append(reinterpret_cast<const char*>(header), sizeof header);
  message.append(payload);
  if (!WriteAll(socket_, message.constData(), static_cast<std::size_t>(message.size()))) return std::nullopt;
  // Six bytes of magic and two 32-bit numbers, 14 in all; the answer's length comes right after
  // the magic.
  char answerHeader[kMagicSize + sizeof header];
  if (!ReadAll(socket_, answerHeader, sizeof answerHeader) ||
      std::memcmp(answerHeader, kMagic, kMagicSize) != 0)
    return std::nullopt;
  quint32 answerSize = 0;
  std::memcpy(&answerSize, answerHeader + kMagicSize, sizeof answerSize);
  QByteArray answer(static_cast<qsizetype>(answerSize), Qt::Uninitialized);
  if (!ReadAll(socket_, answer.data(), answerSize)) return std::nullopt;
  return answer;
}

QJsonObject SwayIpc::Tree() {
  const std::optional<QByteArray> answer = Request(kGetTree, {});
  return answer ? QJsonDocument::fromJson(*answer).object() : QJsonObject();
}

QString SwayIpc::FocusedOutput() {
  const std::optional<QByteArray> answer = Request(kGetOutputs, {});
  if (!answer) return {};
  for (const QJsonValue& output : QJsonDocument::fromJson(*answer).array())
    if (output.toObject().value(QLatin1String("focused")).toBool())
      return output.toObject().value(QLatin1String("name")).toString();
  return {};
}

bool SwayIpc::Command(const QByteArray& command) {
  const std::optional<QByteArray> answer = Request(kRunCommand, command);
  if (!answer) return false;
  const QJsonArray results = QJsonDocument::fromJson(*answer).array();
  // An answer that is not a JSON array gives an empty one here, and so false.
  return !results.isEmpty() && results.first().toObject().value(QLatin1String("success")).toBool();
}

std::optional<SwayWindow> NewestOtherWindow(const QJsonObject& tree, qint64 pid) {
  std::optional<SwayWindow> newest;
  Search(tree, pid, newest);
  return newest;
}

}  // namespace potrina
