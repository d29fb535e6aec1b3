#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "platform/wayland/hotkey_portal.h"
#include "platform/wayland/portal_request.h"
#include "stand_in.h"

namespace potrina::test {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

QString SenderPart(const QDBusMessage& call) {
  return call.service().mid(1).replace(u'.', u'_');
}

QString Option(const QDBusMessage& call, const char* name) {
  return qdbus_cast<QVariantMap>(call.arguments().last()).value(QString::fromLatin1(name)).toString();
}

// A list of shortcuts as the portal carries them (a(sa{sv})): id → preferred trigger.
std::map<QString, QString> Triggers(const QDBusArgument& list) {
  std::map<QString, QString> triggers;
  list.beginArray();
  while (!list.atEnd()) {
    QString id;
    QVariantMap properties;
    list.beginStructure();
    list >> id >> properties;
    list.endStructure();
    triggers[id] = properties.value(QStringLiteral("preferred_trigger")).toString();
  }
  list.endArray();
  return triggers;
}

// The shortcuts of a BindShortcuts call.
std::map<QString, QString> BoundTriggers(const QDBusMessage& call) {
  return Triggers(call.arguments().at(1).value<QDBusArgument>());
}

// The shortcuts a CreateSession call offers with the session.
std::map<QString, QString> OfferedTriggers(const QDBusMessage& call) {
  return Triggers(qdbus_cast<QVariantMap>(call.arguments().last())
                      .value(QStringLiteral("shortcuts"))
                      .value<QDBusArgument>());
}

// The global shortcuts portal of KDE Plasma, as far as the program talks to it: a session, the bound
// shortcuts, their activations.
class GlobalShortcuts : public ::testing::Test {
 protected:
  GlobalShortcuts() {
    portal_.Handle(QStringLiteral("Get"), [](const QDBusMessage& call, QDBusConnection) {
      return call.createReply(QVariant::fromValue(QDBusVariant(1u)));
    });
    portal_.Handle(QStringLiteral("CreateSession"), [this](const QDBusMessage& call, QDBusConnection bus) {
      session_ = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                     .arg(SenderPart(call), Option(call, "session_handle_token"));
      QVariantMap results{{QStringLiteral("session_handle"), session_}};
      // Plasma 5.27 lists what it took with the session; newer desktops take nothing there.
      if (takesShortcutsWithTheSession_)
        results.insert(QStringLiteral("shortcuts"),
                       qdbus_cast<QVariantMap>(call.arguments().last()).value(QStringLiteral("shortcuts")));
      Respond(call, bus, results);
      return call.createReply(QVariant::fromValue(QDBusObjectPath(RequestPath(call))));
    });
    portal_.Handle(QStringLiteral("BindShortcuts"), [this](const QDBusMessage& call, QDBusConnection bus) {
      Respond(call, bus, {});
      return call.createReply(QVariant::fromValue(QDBusObjectPath(RequestPath(call))));
    });
  }

  static QString RequestPath(const QDBusMessage& call) {
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
        .arg(SenderPart(call), Option(call, "handle_token"));
  }
  static void Respond(const QDBusMessage& call, QDBusConnection bus, const QVariantMap& results) {
    QDBusMessage response = QDBusMessage::createTargetedSignal(
        call.service(), RequestPath(call), QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"));
    response << 0u << results;
    bus.send(response);
  }

  void Activate(const QString& session, const QString& id) {
    QDBusMessage activated = QDBusMessage::createSignal(kPortalPath, kInterface, QStringLiteral("Activated"));
    activated << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1234) << QVariantMap();
    portal_.Send(activated);
  }

  PrivateBus bus_;
  StandIn portal_{bus_, kPortalService, kPortalPath};
  QString session_;
  bool takesShortcutsWithTheSession_ = false;
};

TEST_F(GlobalShortcuts, TheHotKeyIsBoundInTheSessionAndItsActivationPressesIt) {
  std::unique_ptr<HotKeyBackend> hotKeys = CreatePortalHotKeys(bus_.Connect());
  ASSERT_TRUE(hotKeys);
  std::vector<int> pressed;
  hotKeys->onPressed = [&](int index) { pressed.push_back(index); };
  // Asked for before the session exists: bound once it does.
  ASSERT_TRUE(hotKeys->Register(1, MOD_CONTROL | MOD_ALT, 'P'));
  ASSERT_TRUE(RunUntil([&] { return !portal_.Calls(QStringLiteral("BindShortcuts")).isEmpty(); }));
  const QDBusMessage bind = portal_.Calls(QStringLiteral("BindShortcuts")).first();
  EXPECT_EQ(bind.arguments().at(0).value<QDBusObjectPath>().path(), session_);
  EXPECT_EQ(BoundTriggers(bind),
            (std::map<QString, QString>{{QStringLiteral("hotkey1"), QStringLiteral("CTRL+ALT+p")}}));

  Activate(session_, QStringLiteral("hotkey1"));
  ASSERT_TRUE(RunUntil([&] { return !pressed.empty(); }));
  EXPECT_EQ(pressed, std::vector<int>{1});

  // Another program's session, an id of nobody's, and the key once given up: nothing.
  Activate(QStringLiteral("/org/freedesktop/portal/desktop/session/1_99/other"), QStringLiteral("hotkey1"));
  Activate(session_, QStringLiteral("hotkey7"));
  EXPECT_TRUE(hotKeys->Unregister(1));
  EXPECT_FALSE(hotKeys->Unregister(1));
  Activate(session_, QStringLiteral("hotkey1"));
  EXPECT_FALSE(RunUntil([&] { return pressed.size() > 1; }, std::chrono::milliseconds(500)));
}

// Plasma 5.27 takes shortcuts only with the session, and answers a bind by opening its settings; newer
// desktops take them only from a bind. Either way the key is offered with the session, under the same
// token at every start (the desktop keeps one group for it), bound where the session did not take it, and
// pressed; a new key is a new session where the session took the old one, a new bind elsewhere.
TEST_F(GlobalShortcuts, TheKeyGoesWithTheSessionAndIsBoundOnlyWhereTheSessionDidNotTakeIt) {
  for (const bool takes : {true, false}) {
    SCOPED_TRACE(takes ? "the session takes the keys" : "a bind takes the keys");
    takesShortcutsWithTheSession_ = takes;
    const int creationsBefore = int(portal_.Calls(QStringLiteral("CreateSession")).size());
    const int bindsBefore = int(portal_.Calls(QStringLiteral("BindShortcuts")).size());
    const int closesBefore = int(portal_.Calls(QStringLiteral("Close")).size());
    std::unique_ptr<HotKeyBackend> hotKeys = CreatePortalHotKeys(bus_.Connect());
    ASSERT_TRUE(hotKeys);
    std::vector<int> pressed;
    hotKeys->onPressed = [&](int index) { pressed.push_back(index); };
    ASSERT_TRUE(hotKeys->Register(1, MOD_CONTROL | MOD_ALT, 'P'));
    const auto created = [&] {
      return int(portal_.Calls(QStringLiteral("CreateSession")).size()) - creationsBefore;
    };
    const auto binds = [&] {
      return int(portal_.Calls(QStringLiteral("BindShortcuts")).size()) - bindsBefore;
    };
    ASSERT_TRUE(RunUntil([&] { return created() == 1; }));
    const QDBusMessage create = portal_.Calls(QStringLiteral("CreateSession")).last();
    EXPECT_EQ(Option(create, "session_handle_token"), QStringLiteral("potrina"));
    EXPECT_EQ(OfferedTriggers(create),
              (std::map<QString, QString>{{QStringLiteral("hotkey1"), QStringLiteral("CTRL+ALT+p")}}));
    EXPECT_EQ(RunUntil([&] { return binds() == 1; }, std::chrono::milliseconds(takes ? 500 : 5000)), !takes);

    Activate(session_, QStringLiteral("hotkey1"));
    ASSERT_TRUE(RunUntil([&] { return !pressed.empty(); }));

    const QString first = session_;
    ASSERT_TRUE(hotKeys->Register(1, MOD_CONTROL | MOD_ALT, 'Q'));
    if (takes) {
      ASSERT_TRUE(RunUntil([&] { return created() == 2; }));
      EXPECT_EQ(OfferedTriggers(portal_.Calls(QStringLiteral("CreateSession")).last()),
                (std::map<QString, QString>{{QStringLiteral("hotkey1"), QStringLiteral("CTRL+ALT+q")}}));
      ASSERT_TRUE(
          RunUntil([&] { return int(portal_.Calls(QStringLiteral("Close")).size()) > closesBefore; }));
      EXPECT_EQ(portal_.Calls(QStringLiteral("Close")).last().path(), first);
      EXPECT_EQ(binds(), 0);
    } else {
      ASSERT_TRUE(RunUntil([&] { return binds() == 2; }));
      EXPECT_EQ(BoundTriggers(portal_.Calls(QStringLiteral("BindShortcuts")).last()),
                (std::map<QString, QString>{{QStringLiteral("hotkey1"), QStringLiteral("CTRL+ALT+q")}}));
      EXPECT_EQ(created(), 1);
    }
  }
}

TEST_F(GlobalShortcuts, NoBackendWhereThePortalHasNoGlobalShortcuts) {
  portal_.Handle(QStringLiteral("Get"), [](const QDBusMessage& call, QDBusConnection) {
    return call.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface"));
  });
  EXPECT_FALSE(CreatePortalHotKeys(bus_.Connect()));
  PrivateBus empty;
  EXPECT_FALSE(CreatePortalHotKeys(empty.Connect()));
}

TEST(PortalTrigger, TheXdgShortcutTextOfACombination) {
  const struct {
    std::uint32_t modifiers;
    std::uint16_t key;
    const char* trigger;
  } cases[] = {
      {MOD_CONTROL | MOD_ALT, 'P', "CTRL+ALT+p"},
      {MOD_SHIFT, 0x78 /* F9 */, "SHIFT+F9"},
      {0, 0x7B /* F12 */, "F12"},
      {MOD_ALT, 0x0D /* Enter */, "ALT+Return"},
      {MOD_CONTROL, 0x6B /* keypad + */, "CTRL+KP_Add"},
      {MOD_CONTROL | MOD_SHIFT, 0x31, "CTRL+SHIFT+1"},
      {MOD_ALT, 0x21 /* Page Up */, "ALT+Prior"},
      {MOD_CONTROL, 0xBC /* , */, "CTRL+comma"},
      {MOD_CONTROL, 0xE5 /* no such key */, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PortalTrigger(c.modifiers, c.key), QString::fromLatin1(c.trigger)) << c.trigger;
}

}  // namespace
}  // namespace potrina::test
