#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>

namespace potrina {

// The desktop portal's own name and object.
inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// How a portal answered a request.
struct PortalAnswer {
  enum class Kind {
    Granted,      // response 0: the results hold what was asked for
    Cancelled,    // response 1: the user said no
    Refused,      // any other response: the portal or its backend said no
    TimedOut,     // no response in time
    Unreachable,  // the call itself failed: no portal, no such method, a bus error
  };
  Kind kind = Kind::Unreachable;
  QVariantMap results;
  // The bus error's text where the call failed.
  QString detail;
};

// One request to a portal: a call whose answer comes later, as the Response signal of a request object.
// That object's path is known before the call (the handle token), so no answer can come unheard.
// The answer is reported once, on the thread this object lives in.
class PortalRequest final : public QObject {
  Q_OBJECT

 public:
  PortalRequest(QDBusConnection bus, std::function<void(const PortalAnswer&)> answered);
  // An unanswered request is closed: a portal that honours it drops any dialog it shows for it.
  ~PortalRequest() override;

  // `call`'s arguments are all but the last, the options, to which the handle token is added (a new
  // one unless given).
  void Send(QDBusMessage call, QVariantMap options, QString token = {});

 private slots:
  void Response(uint code, const QVariantMap& results);
  void Sent(const QDBusMessage& reply);
  void Failed(const QDBusError& error);

 private:
  void Listen(const QString& path);
  void Answer(const PortalAnswer& answer);

  QDBusConnection bus_;
  std::function<void(const PortalAnswer&)> answered_;
  QString path_;
  bool done_ = false;
};

// Sends the request and waits for its answer: at most `timeout`, but for as long as the desktop shows
// its question for the request, and a moment after. The answer is taken on a thread of its
// own, so the calling thread's event loop does not run meanwhile: nothing of the program moves under
// the caller.
PortalAnswer AskPortal(QDBusConnection bus, QDBusMessage call, QVariantMap options,
                       std::chrono::milliseconds timeout);

// A handle token no other request of this process uses.
QString NewPortalToken();

// Whether the desktop shows a question of its own for the request (GNOME Shell's "Allow Applications to
// Take Screenshots?").
bool DesktopAsks(const QDBusConnection& bus, const QString& requestPath);

// The request path the portal uses for a token from this connection.
QString PortalRequestPath(const QDBusConnection& bus, const QString& token);

}  // namespace potrina
