#include "platform/wayland/hotkey_portal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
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

class PortalHotKeys final : public QObject, public HotKeyBackend {
  Q_OBJECT

 public:
  explicit PortalHotKeys(QDBusConnection bus) : bus_(std::move(bus)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    session_ = std::make_unique<PortalRequest>(bus_, [this](const PortalAnswer& answer) { SessionMade(answer); });
    QDBusMessage create = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                         QStringLiteral("CreateSession"));
    session_->Send(create, {{QStringLiteral("session_handle_token"),
                             QStringLiteral("potrina%1").arg(QRandomGenerator::global()->generate())}});
  }

  bool Register(int index, std::uint32_t modifiers, std::uint16_t key) override {
    const QString trigger = PortalTrigger(modifiers, key);
    if (trigger.isEmpty()) return false;
    wanted_[index] = trigger;
    Bind();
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
  void SessionMade(const PortalAnswer& answer) {
    if (answer.kind != PortalAnswer::Kind::Granted) {
      qCWarning(lcWaylandHotKeys) << "the portal made no shortcut session:" << int(answer.kind) << answer.detail;
      return;
    }
    // A string by the portal's word, an object path from some.
    const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
    sessionPath_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
    Bind();
  }

  // The whole set, as the desktop is to hold it; once the session exists.
  void Bind() {
    if (sessionPath_.isEmpty() || wanted_.empty()) return;
    QList<PortalShortcut> shortcuts;
    for (const auto& [index, trigger] : wanted_)
      shortcuts.append({ShortcutId(index),
                        {{QStringLiteral("description"), QCoreApplication::translate("HotKeys", "ポトリナを呼び出す")},
                         {QStringLiteral("preferred_trigger"), trigger}}});
    QDBusMessage bind = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    bind << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariant::fromValue(shortcuts) << QString();
    binding_ = std::make_unique<PortalRequest>(bus_, [](const PortalAnswer& answer) {
      if (answer.kind != PortalAnswer::Kind::Granted)
        qCWarning(lcWaylandHotKeys) << "the portal bound no shortcut:" << int(answer.kind) << answer.detail;
    });
    binding_->Send(bind, {});
  }

  QDBusConnection bus_;
  std::unique_ptr<PortalRequest> session_;
  std::unique_ptr<PortalRequest> binding_;
  QString sessionPath_;
  std::map<int, QString> wanted_;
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
  QDBusMessage ask = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  ask << QString::fromLatin1(kShortcutsInterface) << QStringLiteral("version");
  if (bus.call(ask, QDBus::Block, 1000).type() != QDBusMessage::ReplyMessage) return nullptr;
  return std::make_unique<PortalHotKeys>(std::move(bus));
}

}  // namespace potrina

#include "hotkey_portal.moc"
