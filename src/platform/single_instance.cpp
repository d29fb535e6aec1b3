/*
 * Lets a later start pass one request to the copy already running and learn whether it was acted
 * on. Claim listens on the name and lets Serve answer connections; a start whose Claim fails can
 * call HandOver, which writes one line to the same name and blocks for the reply. Each end checks
 * the other's user id before it reads or writes anything.
 */
#include "platform/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

#include "core/session_name.h"
#include "platform/backends.h"

namespace potrina {
namespace {

constexpr int kConnectMs = 2000;
constexpr int kReplyMs = 10000;
constexpr qint64 kLongestRequest = 64;
const QByteArray kTaken(kRequestTaken.data(), qsizetype(kRequestTaken.size()));

// Abstract sockets have no file permissions: whoever is at the other end must be us.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return credentials.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::NameFor(unsigned userId, const QString& display) {
  return QString::fromStdString(SessionSocketName(userId, display.toStdString()));
}

QString SingleInstance::NameForThisSession() {
  const std::string display = Backends::SessionDisplay(SessionEnvironment::OfThisProcess());
  return NameFor(::getuid(), QString::fromStdString(display));
}

// Listening fails while another process holds the name; the server is then destroyed and server_
// stays null. On success the QObject parent owns it, hence the release.
bool SingleInstance::Claim() {
  auto server = std::make_unique<QLocalServer>(this);
  server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  if (!server->listen(name_)) return false;
  server_ = server.release();
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Serve);
  return true;
}

void SingleInstance::Serve() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Connected before the check below, so that a refused socket is deleted too.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(*socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A request may arrive in pieces: an unfinished line waits for the next readyRead, unless
      // more than 64 bytes have come without a line end.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest) socket->abort();
        return;
      }
      const QByteArray request = socket->readLine(kLongestRequest + 1).trimmed();
      // One request per connection: whatever follows the first line is ignored.
      disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
      emit requested(request);
      // Answered once handled, so the later start ends after this copy has acted.
      socket->write(kTaken);
      socket->disconnectFromServer();
    });
  }
}

SingleInstance::HandOverResult SingleInstance::HandOver(const QByteArray& request) {
  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectMs)) return HandOverResult::NobodyThere;
  if (!PeerIsThisUser(socket)) return HandOverResult::NotOurs;
  socket.write(request + '\n');
  if (!socket.waitForBytesWritten(kConnectMs)) return HandOverResult::NoAnswer;
  // The limit applies to each wait, not to the whole reply; a closed connection ends the loop as
  // well.
  while (!socket.canReadLine() && socket.waitForReadyRead(kReplyMs)) {
  }
  return socket.readLine(kLongestRequest) == kTaken ? HandOverResult::Taken : HandOverResult::NoAnswer;
}

}  // namespace potrina
