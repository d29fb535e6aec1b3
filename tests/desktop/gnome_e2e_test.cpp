#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <linux/input-event-codes.h>

#include "../e2e/program.h"
#include "desktops.h"
#include "gnome_shell.h"

namespace potrina::test {
namespace {

using namespace std::chrono_literals;

// The portal's one question ("Allow Applications to Take Screenshots?") and its answer, kept in the
// permission store for every program without an app id.
QDBusMessage PermissionCall(const QString& method) {
  return QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
      QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
      QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), method);
}

bool ForgetTheAnswer() {
  QDBusMessage call = PermissionCall(QStringLiteral("DeletePermission"));
  call << QStringLiteral("screenshot") << QStringLiteral("screenshot") << QString();
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  // None to forget is as good.
  return reply.type() == QDBusMessage::ReplyMessage ||
         reply.errorName() == QStringLiteral("org.freedesktop.portal.Error.NotFound");
}

bool Allow() {
  QDBusMessage call = PermissionCall(QStringLiteral("SetPermission"));
  call << QStringLiteral("screenshot") << true << QStringLiteral("screenshot") << QString()
       << QStringList{QStringLiteral("yes")};
  return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

// The shell's question, as the shell shows it.
constexpr char kQuestion[] =
    "Main.layoutManager.modalDialogGroup.get_children().find(c => c.constructor.name === 'AccessDialog')";

bool QuestionShown() {
  return ShellEval(QStringLiteral("(() => { const q = %1; return !!q && q.visible; })()").arg(kQuestion)) ==
         QStringLiteral("true");
}

// The middle of the question's button, by its index (0 Deny, 1 Allow); nothing where it is not shown.
std::optional<QPoint> QuestionButton(int index) {
  const std::optional<QString> at = ShellEval(QStringLiteral(
      "(() => { const b = %1.buttonLayout.get_children()[%2];"
      " const [x, y] = b.get_transformed_position(); const [w, h] = b.get_transformed_size();"
      " return `${Math.round(x + w / 2)},${Math.round(y + h / 2)}`; })()").arg(kQuestion).arg(index));
  if (!at) return std::nullopt;
  const QStringList xy = at->mid(1, at->size() - 2).split(u',');
  if (xy.size() != 2) return std::nullopt;
  return QPoint(xy[0].toInt(), xy[1].toInt());
}

// GNOME alone: the portal's question, which GNOME Shell keeps on screen until the user answers it,
// whatever becomes of the request or the program. The program waits for it and says so; its outcome
// is the user's answer; the question never outlives it.
class OnGnome : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qgetenv("POTRINA_DESKTOP") == "gnome") desktop_ = MakeGnomeDesktop();
  }
  static void TearDownTestSuite() { desktop_.reset(); }

  void SetUp() override {
    if (!desktop_) GTEST_SKIP() << "GNOME Shell only";
    ASSERT_TRUE(ForgetTheAnswer());
  }
  // The cases after this one see the question answered, as the session began.
  void TearDown() override {
    if (desktop_) EXPECT_TRUE(Allow());
  }

  bool Click(QPoint at) {
    return desktop_->MovePointer(at) && desktop_->Button(BTN_LEFT, true) && desktop_->Button(BTN_LEFT, false);
  }

  static inline std::unique_ptr<Desktop> desktop_;
};

TEST_F(OnGnome, TheProgramWaitsForTheQuestionAndTakesItsAnswer) {
  const struct {
    const char* name;
    bool allow;  // the Allow button clicked; else Escape, the Deny key
  } cases[] = {{"allowed", true}, {"denied", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ForgetTheAnswer());
    Program program({}, "[Mode]\nFileType=0\n");
    ASSERT_TRUE(WaitUntil(QuestionShown)) << "no question: " << program.ErrorOutput().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return program.ErrorOutput().contains("waiting for the answer"); }, 5s))
        << program.ErrorOutput().toStdString();
    EXPECT_EQ(program.process().state(), QProcess::Running);

    if (c.allow) {
      const std::optional<QPoint> allow = QuestionButton(1);
      ASSERT_TRUE(allow);
      ASSERT_TRUE(Click(*allow));
      EXPECT_TRUE(WaitUntil([&] { return desktop_->OverlayShown(); })) << program.ErrorOutput().toStdString();
    } else {
      ASSERT_TRUE(desktop_->Key(KEY_ESC, true) && desktop_->Key(KEY_ESC, false));
      // The program's box says the desktop refused, with nothing of the desktop's over it.
      EXPECT_TRUE(WaitUntil([&] {
        return program.ErrorOutput().contains(QStringLiteral("許可しませんでした").toUtf8());
      })) << program.ErrorOutput().toStdString();
    }
    EXPECT_FALSE(QuestionShown());
    program.process().terminate();
    EXPECT_TRUE(program.process().waitForFinished(10000));
    EXPECT_FALSE(QuestionShown());
  }
}

}  // namespace
}  // namespace potrina::test
