#include <gtest/gtest.h>

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <linux/input-event-codes.h>

#include "../e2e/desktop_picture.h"
#include "../e2e/program.h"
#include "desktops.h"
#include "gnome_shell.h"

namespace potrina::test {
namespace {

using namespace std::chrono_literals;

// The portal's one question ("Allow Applications to Take Screenshots?") and its answer, kept in the
// permission store for every program without an app id.
QDBusMessage PermissionCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                                        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                                        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                                        method);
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
  const std::optional<QString> at = ShellEval(
      QStringLiteral("(() => { const b = %1.buttonLayout.get_children()[%2];"
                     " const [x, y] = b.get_transformed_position(); const [w, h] = b.get_transformed_size();"
                     " return `${Math.round(x + w / 2)},${Math.round(y + h / 2)}`; })()")
          .arg(kQuestion)
          .arg(index));
  if (!at) return std::nullopt;
  const QStringList xy = at->mid(1, at->size() - 2).split(u',');
  if (xy.size() != 2) return std::nullopt;
  return QPoint(xy[0].toInt(), xy[1].toInt());
}

// The picture on the desktop's clipboard (as PNG, which the shell offers of any picture); null where none.
QImage ClipboardPicture() {
  if (!ShellEval(
          QStringLiteral("global._potrinaClip = null; imports.gi.St.Clipboard.get_default().get_content("
                         "imports.gi.St.ClipboardType.CLIPBOARD, 'image/png', (c, bytes) => {"
                         " global._potrinaClip = bytes && bytes.get_size() ? "
                         "imports.gi.GLib.base64_encode(bytes.get_data()) : ''; })")))
    return {};
  std::optional<QString> png;
  WaitUntil([&] {
    return (png = ShellEval(QStringLiteral("global._potrinaClip"))) && *png != QStringLiteral("null");
  });
  if (!png || png->size() < 3) return {};
  return QImage::fromData(QByteArray::fromBase64(png->mid(1, png->size() - 2).toLatin1()), "PNG")
      .convertToFormat(QImage::Format_RGB32);
}

// Every call of the screenshot portal on the session bus, as dbus-monitor sees them.
class PortalCalls {
 public:
  PortalCalls() {
    // Into a file: a pipe is read only where an event loop runs.
    monitor_.setStandardOutputFile(folder_.filePath(QStringLiteral("calls")));
    monitor_.start(
        QStringLiteral("dbus-monitor"),
        {QStringLiteral("--session"),
         QStringLiteral(
             "type='method_call',interface='org.freedesktop.portal.Screenshot',member='Screenshot'")});
    monitor_.waitForStarted();
    // It names itself first, then the calls.
    WaitUntil([&] { return Seen().contains("NameAcquired"); }, 5s);
  }
  ~PortalCalls() {
    monitor_.terminate();
    monitor_.waitForFinished(5000);
  }
  int Count() const { return int(Seen().count("member=Screenshot")); }

 private:
  QByteArray Seen() const {
    QFile file(folder_.filePath(QStringLiteral("calls")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder_;
  QProcess monitor_;
};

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
    if (desktop_) {
      EXPECT_TRUE(Allow());
    }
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

// What the overlay shows is the picture of every save and copy: Ctrl+S, an Alt+right-button region and
// Ctrl+C take no new grab through the portal (on GNOME each flashes the screen and writes a file), and
// GNOME's portal leaves the pointer out.
TEST_F(OnGnome, SavesAndCopiesTakeWhatIsShownWithoutANewGrab) {
  ASSERT_TRUE(Allow());
  const QImage first = desktop_->OwnShot();
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(desktop_->ShowBackground(DesktopPicture(first.size())));
  const QRect still = desktop_->StillArea(first.size());
  ASSERT_TRUE(desktop_->MovePointer(QPoint(1000, 600)));
  const QImage before = desktop_->OwnShot();

  PortalCalls calls;
  Program program({}, "[Mode]\nFileType=0\n");
  ASSERT_TRUE(WaitUntil([&] { return desktop_->OverlayShown(); })) << program.ErrorOutput().toStdString();
  const QImage shown = desktop_->OwnShot();
  EXPECT_TRUE(shown.copy(still) == before.copy(still)) << "not the desktop, or with the pointer";
  EXPECT_EQ(calls.Count(), 1);

  const QDir folder(program.folder());
  const auto picture = [&](const QString& name) {
    QImage file;
    WaitUntil([&] { return !(file = QImage(folder.filePath(name))).isNull(); });
    return file.convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_TRUE(desktop_->Key(KEY_LEFTCTRL, true) && desktop_->Key(KEY_S, true) &&
              desktop_->Key(KEY_S, false) && desktop_->Key(KEY_LEFTCTRL, false));
  EXPECT_TRUE(picture(QStringLiteral("Potrina1.bmp")).copy(still) == shown.copy(still));

  const QRect region(QPoint(100, 100), QPoint(299, 249));
  ASSERT_TRUE(desktop_->Key(KEY_LEFTALT, true) && desktop_->MovePointer(region.topLeft()) &&
              desktop_->Button(BTN_RIGHT, true) && desktop_->MovePointer(region.center()) &&
              desktop_->MovePointer(region.bottomRight()) && desktop_->Button(BTN_RIGHT, false) &&
              desktop_->Key(KEY_LEFTALT, false));
  const QImage capture = picture(QStringLiteral("Capture1.bmp"));
  ASSERT_FALSE(capture.isNull()) << program.ErrorOutput().toStdString();
  EXPECT_TRUE(capture == shown.copy(QRect(region.topLeft(), capture.size())))
      << capture.width() << "x" << capture.height();

  ASSERT_TRUE(desktop_->Key(KEY_LEFTCTRL, true) && desktop_->Key(KEY_C, true) &&
              desktop_->Key(KEY_C, false) && desktop_->Key(KEY_LEFTCTRL, false));
  QImage copied;
  EXPECT_TRUE(WaitUntil([&] { return (copied = ClipboardPicture()).size() == shown.size(); }, 5s));
  EXPECT_TRUE(copied.copy(still) == shown.copy(still));

  EXPECT_EQ(calls.Count(), 1) << "a save or copy grabbed the screen again";
  EXPECT_TRUE(QDir(QDir::home().filePath(QStringLiteral("Pictures"))).isEmpty());
}

// GNOME has no global shortcuts for programs; the user binds `potrina --toggle` to a key in the
// desktop's settings, which runs it as here. The overlay goes, and comes back over the desktop as it is
// then, through the portal again without a second question and without a file left behind.
TEST_F(OnGnome, TheToggleHidesAndBringsBackAFreshDesktop) {
  ASSERT_TRUE(Allow());
  const QImage first = desktop_->OwnShot();
  ASSERT_FALSE(first.isNull());
  const QRect still = desktop_->StillArea(first.size());
  const QImage before = DesktopPicture(first.size());
  ASSERT_TRUE(desktop_->ShowBackground(before));
  Program program;
  ASSERT_TRUE(WaitUntil([&] { return desktop_->OverlayShown(); })) << program.ErrorOutput().toStdString();
  const auto toggle = [] {
    return RunTool(qEnvironmentVariable("POTRINA_BIN"), {QStringLiteral("--toggle")});
  };

  ASSERT_EQ(toggle(), 0);
  const QImage after = before.mirrored(true, false);
  ASSERT_TRUE(desktop_->ShowBackground(after)) << "the overlay stayed in front";
  ASSERT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();

  ASSERT_EQ(toggle(), 0);
  ASSERT_TRUE(WaitUntil([&] { return desktop_->OverlayShown(); })) << program.ErrorOutput().toStdString();
  EXPECT_FALSE(QuestionShown());
  EXPECT_TRUE(desktop_->OwnShot().copy(still) == after.copy(still))
      << "not the desktop as it was at the return";
  EXPECT_TRUE(QDir(QDir::home().filePath(QStringLiteral("Pictures"))).isEmpty());
}

}  // namespace
}  // namespace potrina::test
