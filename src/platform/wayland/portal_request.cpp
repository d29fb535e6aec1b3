#include "platform/wayland/portal_request.h"

#include <QDBusError>
#include <QDBusObjectPath>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <future>

#include "platform/wayland/logging.h"

namespace potrina {
namespace {

constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// GNOME Shell asks the portal's questions itself ("Allow Applications to Take Screenshots?"). While one
// is on screen it offers a request object of its own at the request's path, under this name.
constexpr char kShellQuestions[] = "org.gnome.Shell.Portal";
constexpr char kQuestionInterface[] = "org.freedesktop.impl.portal.Request";
// How often a wait looks whether the question is still up, and how long an answer may take to arrive
// once it is gone (after an Allow the portal copies the screen first: about a second), at most the
// time allowed for the whole.
constexpr std::chrono::milliseconds kQuestionPoll{250};
constexpr std::chrono::milliseconds kAnswerAfterQuestion{5000};

}  // namespace

QString NewPortalToken() {
  static std::atomic<unsigned> count{0};
  return QStringLiteral("potrina%1_%2").arg(++count).arg(QRandomGenerator::global()->generate());
}

bool DesktopAsks(const QDBusConnection& bus, const QString& requestPath) {
  QDBusMessage look = QDBusMessage::createMethodCall(kShellQuestions, requestPath,
                                                     QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                     QStringLiteral("Introspect"));
  look.setAutoStartService(false);
  const QDBusMessage reply = bus.call(look, QDBus::Block, 1000);
  return reply.type() == QDBusMessage::ReplyMessage &&
         reply.arguments().value(0).toString().contains(QLatin1String(kQuestionInterface));
}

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
    bus_.send(
        QDBusMessage::createMethodCall(kPortalService, path_, kRequestInterface, QStringLiteral("Close")));
}

void PortalRequest::Send(QDBusMessage call, QVariantMap options, QString token) {
  if (token.isEmpty()) token = NewPortalToken();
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
  using Clock = std::chrono::steady_clock;
  auto promise = std::make_shared<std::promise<PortalAnswer>>();
  std::future<PortalAnswer> answer = promise->get_future();
  const QString token = NewPortalToken();
  const QString path = PortalRequestPath(bus, token);
  QThread thread;
  thread.setObjectName(QStringLiteral("portal request"));
  auto* request = new PortalRequest(bus, [promise](const PortalAnswer& got) { promise->set_value(got); });
  request->moveToThread(&thread);
  thread.start();
  QMetaObject::invokeMethod(request,
                            [request, call, options, token] { request->Send(call, options, token); });
  PortalAnswer result{PortalAnswer::Kind::TimedOut, {}, {}};
  // The desktop's question stays on screen until the user answers it, whatever becomes of the request
  // (GNOME 43 drops neither for a Close nor for the caller's end): the wait lasts as long as the
  // question, and the time allowed counts only where none is shown.
  const Clock::time_point deadline = Clock::now() + timeout;
  bool asked = false;
  // When the question went away; none yet.
  Clock::time_point goneAt = Clock::time_point::max();
  for (;;) {
    if (answer.wait_for(kQuestionPoll) == std::future_status::ready) {
      result = answer.get();
      break;
    }
    const Clock::time_point now = Clock::now();
    if (DesktopAsks(bus, path)) {
      if (!asked)
        qCWarning(lcWaylandScreen)
            << "the desktop asks whether this program may copy the screen: waiting for "
               "the answer";
      asked = true;
      goneAt = Clock::time_point::max();
      continue;
    }
    if (asked) {
      // Answered, or gone: what the portal makes of it comes now or never (it stops listening to the
      // question itself after a while, and an answer after that reaches nobody).
      if (goneAt == Clock::time_point::max()) goneAt = now;
      if (now - goneAt >= std::min(timeout, kAnswerAfterQuestion)) break;
      continue;
    }
    if (now >= deadline) break;
  }
  QMetaObject::invokeMethod(
      request, [request] { delete request; }, Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
  return result;
}

}  // namespace potrina
