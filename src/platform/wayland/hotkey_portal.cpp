#include "platform/wayland/hotkey_portal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <algorithm>
#include <map>

#include "core/keysyms.h"
#include "platform/wayland/logging.h"
#include "platform/wayland/portal_request.h"

// One shortcut as the portal takes it: its id, and what the desktop shows and offers for it.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& shortcut) {
  out.beginStructure();
  out << shortcut.id << shortcut.properties;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& shortcut) {
  in.beginStructure();
  in >> shortcut.id >> shortcut.properties;
  in.endStructure();
  return in;
}

namespace potrina {
namespace {

constexpr char kShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";

QString ShortcutId(int index) {
  return QStringLiteral("hotkey%1").arg(index);
}

// The desktop keeps one group of shortcuts per session token: the same one at every start.
constexpr char kSessionToken[] = "potrina";

class PortalHotKeys final : public QObject, public HotKeyBackend {
  Q_OBJECT

 public:
  explicit PortalHotKeys(QDBusConnection bus) : bus_(std::move(bus)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Qt D-Bus finds a slot's parameter types by name, and Qt 6 knows QDBusObjectPath by name only once
    // it is registered: without this the connection fails and no activation ever arrives.
    qRegisterMetaType<QDBusObjectPath>();
    if (!bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                      SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap))))
      qCWarning(lcWaylandHotKeys) << "cannot hear the portal's shortcut activations";
  }

  bool Register(int index, std::uint32_t modifiers, std::uint16_t key) override {
    const QString trigger = PortalTrigger(modifiers, key);
    if (trigger.isEmpty()) return false;
    wanted_[index] = trigger;
    Sync();
    return true;
  }

  bool Unregister(int index) override {
    // The portal keeps what a session bound; an index that holds nothing is not ours to act on.
    return wanted_.erase(index) > 0;
  }

 private slots:
  void Activated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&) {
    if (session.path() != sessionPath_) return;
    for (const auto& [index, trigger] : wanted_)
      if (id == ShortcutId(index) && onPressed) onPressed(index);
  }

 private:
  using Triggers = std::map<int, QString>;

  // The desktop made to hold what is wanted. Some desktops (KDE Plasma 5.27) take shortcuts only when a
  // session is made, and answer a later bind by opening their settings; others take them only from a
  // bind. The session is made once there is a key to ask for, with the keys; a desktop that did not take
  // them is asked to bind them, and one that did is given a new session when they change.
  void Sync() {
    if (creating_ || wanted_.empty() || wanted_ == held_) return;
    if (sessionPath_.isEmpty() || tookAtCreation_) {
      CloseSession();
      CreateSession();
    } else {
      Bind();
    }
  }

  QList<PortalShortcut> Shortcuts(const Triggers& triggers) const {
    QList<PortalShortcut> shortcuts;
    for (const auto& [index, trigger] : triggers)
      shortcuts.append(
          {ShortcutId(index),
           {{QStringLiteral("description"), QCoreApplication::translate("HotKeys", "ポトリナを呼び出す")},
            {QStringLiteral("preferred_trigger"), trigger}}});
    return shortcuts;
  }

  void CreateSession() {
    const Triggers asked = wanted_;
    creating_ = true;
    // Answered later, once the request is done with its own call: the answer may make a new one.
    session_ = std::make_unique<PortalRequest>(bus_, [this, asked](const PortalAnswer& answer) {
      QMetaObject::invokeMethod(
          this, [this, asked, answer] { SessionMade(answer, asked); }, Qt::QueuedConnection);
    });
    QDBusMessage create = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                         QStringLiteral("CreateSession"));
    session_->Send(create, {{QStringLiteral("session_handle_token"), QString::fromLatin1(kSessionToken)},
                            {QStringLiteral("shortcuts"), QVariant::fromValue(Shortcuts(asked))}});
  }

  void SessionMade(const PortalAnswer& answer, const Triggers& asked) {
    creating_ = false;
    if (answer.kind != PortalAnswer::Kind::Granted) {
      qCWarning(lcWaylandHotKeys) << "the portal made no shortcut session:" << int(answer.kind)
                                  << answer.detail;
      return;
    }
    // A string by the portal's word, an object path from some.
    const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
    sessionPath_ =
        handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
    tookAtCreation_ = TookAll(answer.results.value(QStringLiteral("shortcuts")), asked);
    if (tookAtCreation_)
      held_ = asked;
    else
      held_.clear();
    Sync();
  }

  // Whether the session's answer lists every shortcut asked for.
  static bool TookAll(const QVariant& listed, const Triggers& asked) {
    if (!listed.canConvert<QDBusArgument>()) return false;
    const QList<PortalShortcut> shortcuts = qdbus_cast<QList<PortalShortcut>>(listed.value<QDBusArgument>());
    for (const auto& [index, trigger] : asked)
      if (std::none_of(shortcuts.begin(), shortcuts.end(),
                       [&](const PortalShortcut& shortcut) { return shortcut.id == ShortcutId(index); }))
        return false;
    return true;
  }

  void CloseSession() {
    if (sessionPath_.isEmpty()) return;
    bus_.send(QDBusMessage::createMethodCall(kPortalService, sessionPath_,
                                             QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Close")));
    sessionPath_.clear();
  }

  void Bind() {
    const Triggers asked = wanted_;
    QDBusMessage bind = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    bind << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariant::fromValue(Shortcuts(asked))
         << QString();
    held_ = asked;
    binding_ = std::make_unique<PortalRequest>(bus_, [](const PortalAnswer& answer) {
      if (answer.kind != PortalAnswer::Kind::Granted)
        qCWarning(lcWaylandHotKeys) << "the portal bound no shortcut:" << int(answer.kind) << answer.detail;
    });
    binding_->Send(bind, {});
  }

  QDBusConnection bus_;
  std::unique_ptr<PortalRequest> session_;
  // A session is being made: what is wanted meanwhile waits for it.
  bool creating_ = false;
  std::unique_ptr<PortalRequest> binding_;
  QString sessionPath_;
  // Whether the desktop took the shortcuts with the session.
  bool tookAtCreation_ = false;
  Triggers wanted_;
  // What the desktop holds, as far as it was asked.
  Triggers held_;
};

}  // namespace

QString PortalTrigger(std::uint32_t modifiers, std::uint16_t key) {
  const std::string name = KeysymName(KeysymOfVirtualKey(key));
  if (name.empty()) return {};
  QStringList parts;
  if (modifiers & MOD_CONTROL) parts << QStringLiteral("CTRL");
  if (modifiers & MOD_ALT) parts << QStringLiteral("ALT");
  if (modifiers & MOD_SHIFT) parts << QStringLiteral("SHIFT");
  parts << QString::fromStdString(name);
  return parts.join(u'+');
}

std::unique_ptr<HotKeyBackend> CreatePortalHotKeys(QDBusConnection bus) {
  // Only a portal already running: starting one to ask would cost every start where none is wanted.
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kPortalService))
    return nullptr;
  QDBusMessage ask = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  ask << QString::fromLatin1(kShortcutsInterface) << QStringLiteral("version");
  if (bus.call(ask, QDBus::Block, 1000).type() != QDBusMessage::ReplyMessage) return nullptr;
  return std::make_unique<PortalHotKeys>(std::move(bus));
}

}  // namespace potrina

#include "hotkey_portal.moc"
