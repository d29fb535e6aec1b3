#include "stand_in.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <atomic>
#include <stdexcept>

namespace potrina::test {

PrivateBus::PrivateBus() {
  const QString config = folder_.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("no bus configuration");
  file.write(QStringLiteral(
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:dir=%1</listen>\n"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>\n"
                 "<allow own=\"*\"/></policy>\n"
                 "</busconfig>\n")
                 .arg(folder_.path())
                 .toUtf8());
  // Closing flushes the text to disk before the daemon reads it.
  file.close();
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                 QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(5000)) throw std::runtime_error("dbus-daemon did not start");
  // Output may arrive in pieces, so this waits for a whole line, up to 5 s for each piece. After a
  // timeout or an early exit the line can be empty, which throws below.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (address_.isEmpty()) throw std::runtime_error("dbus-daemon gave no address");
}

PrivateBus::~PrivateBus() {
  for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  daemon_.terminate();
  daemon_.waitForFinished(5000);
}

QDBusConnection PrivateBus::Connect() {
  // Names are never reused: the toolkit hands out a connection it still holds by its name.
  static std::atomic<int> made{0};
  const QString name = QStringLiteral("test-bus-%1").arg(++made);
  connections_ << name;
  return QDBusConnection::connectToBus(address_, name);
}

class StandIn::Object final : public QDBusVirtualObject {
 public:
  explicit Object(StandIn& owner) : owner_(owner) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Signals sent by a handler go out before its reply, which is sent once Answer returns.
    QDBusConnection(connection).send(owner_.Answer(message));
    return true;
  }

 private:
  StandIn& owner_;
};

StandIn::StandIn(PrivateBus& bus, const QString& service, const QString& path)
    : bus_(bus.Connect()), object_(std::make_unique<Object>(*this)) {
  // The object comes before the name, so a client that sees the name finds it answering. SubPath
  // also brings in calls to paths below this one.
  if (!bus_.registerVirtualObject(path, object_.get(), QDBusConnection::SubPath) ||
      !bus_.registerService(service))
    throw std::runtime_error("the stand-in could not take its name");
  thread_.start();
  object_->moveToThread(&thread_);
}

StandIn::~StandIn() {
  bus_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
  // No handler may still be running when the members it uses are destroyed.
  thread_.quit();
  thread_.wait();
}

void StandIn::Handle(const QString& member, Handler handler) {
  QMutexLocker lock(&mutex_);
  handlers_[member] = std::move(handler);
}

QList<QDBusMessage> StandIn::Calls(const QString& member) const {
  QMutexLocker lock(&mutex_);
  const auto found = calls_.find(member);
  return found == calls_.end() ? QList<QDBusMessage>() : found->second;
}

void StandIn::Send(const QDBusMessage& message) {
  bus_.send(message);
}

QDBusMessage StandIn::Answer(const QDBusMessage& call) {
  Handler handler;
  {
    // The lock ends before the handler runs, so a handler may itself call Handle or Calls. Calls
    // without a handler are recorded too.
    QMutexLocker lock(&mutex_);
    calls_[call.member()].append(call);
    const auto found = handlers_.find(call.member());
    if (found != handlers_.end()) handler = found->second;
  }
  if (!handler) return call.createErrorReply(QDBusError::UnknownMethod, call.member());
  return handler(call, bus_);
}

bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeout.count()) return false;
    // This returns at once when nothing is pending; the sleep keeps the loop from spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace potrina::test
