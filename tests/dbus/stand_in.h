#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace potrina::test {

// A session bus of the test's own: a dbus-daemon that starts no service by itself.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  QString address() const { return address_; }
  // A new connection to it, by a name unique in this process.
  QDBusConnection Connect();

 private:
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
  QStringList connections_;
};

// A service of the test's own on the bus, under a well-known name and one object, answering on a
// thread of its own (the code under test may hold its caller while it waits).
class StandIn {
 public:
  // The reply to a call; the handler may also send signals through the connection.
  using Handler = std::function<QDBusMessage(const QDBusMessage& call, QDBusConnection bus)>;

  StandIn(PrivateBus& bus, const QString& service, const QString& path);
  ~StandIn();

  // For calls of this member (of any interface); a call nobody handles gets an UnknownMethod error.
  void Handle(const QString& member, Handler handler);
  // The calls of the member received so far.
  QList<QDBusMessage> Calls(const QString& member) const;
  void Send(const QDBusMessage& message);
  QDBusConnection bus() const { return bus_; }

 private:
  class Object;
  friend class Object;
  QDBusMessage Answer(const QDBusMessage& call);

  QDBusConnection bus_;
  QThread thread_;
  std::unique_ptr<Object> object_;
  mutable QMutex mutex_;
  std::map<QString, Handler> handlers_;
  std::map<QString, QList<QDBusMessage>> calls_;
};

// Lets the event loop run until the condition holds; false when the time ran out.
bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace potrina::test
