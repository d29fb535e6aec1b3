#include "platform/wayland/portal_request.h"

#include <QDBusError>
#include <QDBusObjectPath>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <future>

namespace potrina {
namespace {

constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

QString NewToken() {
  static std::atomic<unsigned> count{0};
  return QStringLiteral("potrina%1_%2").arg(++count).arg(QRandomGenerator::global()->generate());
}

}  // namespace

QString PortalRequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService();
  if (sender.startsWith(u':')) sender.remove(0, 1);
  sender.replace(u'.', u'_');
  return QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPortalPath), sender, token);
}

PortalRequest::PortalRequest(QDBusConnection bus, std::function<void(const PortalAnswer&)> answered)
    : bus_(std::move(bus)), answered_(std::move(answered)) {}

PortalRequest::~PortalRequest() {
  if (path_.isEmpty()) return;
  bus_.disconnect(QString(), path_, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(Response(uint, QVariantMap)));
  if (!done_)
    bus_.send(QDBusMessage::createMethodCall(kPortalService, path_, kRequestInterface, QStringLiteral("Close")));
}

void PortalRequest::Send(QDBusMessage call, QVariantMap options) {
  const QString token = NewToken();
  options.insert(QStringLiteral("handle_token"), token);
  // Listening before the call: the answer may come before the call's reply does.
  Listen(PortalRequestPath(bus_, token));
  call.setArguments(call.arguments() << options);
  if (!bus_.callWithCallback(call, this, SLOT(Sent(QDBusMessage)), SLOT(Failed(QDBusError))))
    Answer({PortalAnswer::Kind::Unreachable, {}, bus_.lastError().message()});
}

void PortalRequest::Listen(const QString& path) {
  if (!path_.isEmpty())
    bus_.disconnect(QString(), path_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(Response(uint, QVariantMap)));
  path_ = path;
  // From any sender: the portal may be started by this very call, under a name not yet owned.
  bus_.connect(QString(), path_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(Response(uint, QVariantMap)));
}

void PortalRequest::Sent(const QDBusMessage& reply) {
  // Portals older than the handle token answer on a path of their own choosing.
  const QVariantList arguments = reply.arguments();
  if (arguments.isEmpty()) return;
  const QString path = arguments.first().value<QDBusObjectPath>().path();
  if (!path.isEmpty() && path != path_ && !done_) Listen(path);
}

void PortalRequest::Failed(const QDBusError& error) {
  Answer({PortalAnswer::Kind::Unreachable, {}, error.message()});
}

void PortalRequest::Response(uint code, const QVariantMap& results) {
  using Kind = PortalAnswer::Kind;
  Answer({code == 0 ? Kind::Granted : code == 1 ? Kind::Cancelled : Kind::Refused, results, {}});
}

void PortalRequest::Answer(const PortalAnswer& answer) {
  if (done_) return;
  done_ = true;
  if (answered_) answered_(answer);
}

PortalAnswer AskPortal(QDBusConnection bus, QDBusMessage call, QVariantMap options,
                       std::chrono::milliseconds timeout) {
  auto promise = std::make_shared<std::promise<PortalAnswer>>();
  std::future<PortalAnswer> answer = promise->get_future();
  QThread thread;
  thread.setObjectName(QStringLiteral("portal request"));
  auto* request = new PortalRequest(std::move(bus), [promise](const PortalAnswer& got) { promise->set_value(got); });
  request->moveToThread(&thread);
  thread.start();
  QMetaObject::invokeMethod(request, [request, call, options] { request->Send(call, options); });
  PortalAnswer result{PortalAnswer::Kind::TimedOut, {}, {}};
  if (answer.wait_for(timeout) == std::future_status::ready) result = answer.get();
  QMetaObject::invokeMethod(request, [request] { delete request; }, Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
  return result;
}

}  // namespace potrina
