#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

#include "core/app_error.h"
#include "core/messages.h"
#include "core/screen_mapping.h"
#include "platform/toolkit_monitors.h"
#include "platform/wayland/portal_request.h"
#include "platform/wayland/wayland.h"
#include "stand_in.h"

namespace potrina::test {
namespace {

// What the portal's picture file holds: every pixel different from its neighbours.
QImage Desktop(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 13) & 0xFF));
  return picture;
}

// The request object a call's handle token names, as the portal makes it for the caller.
QString RequestPathOf(const QDBusMessage& call) {
  QString sender = call.service().mid(1).replace(u'.', u'_');
  const QVariantMap options = qdbus_cast<QVariantMap>(call.arguments().last());
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
      .arg(sender, options.value(QStringLiteral("handle_token")).toString());
}

// The Screenshot portal of a desktop, its answers chosen by each case.
class PortalScreenshot : public ::testing::Test {
 protected:
  PortalScreenshot() {
    portal_.Handle(QStringLiteral("Get"), [](const QDBusMessage& call, QDBusConnection) {
      return call.createReply(QVariant::fromValue(QDBusVariant(1u)));
    });
  }

  // Each Screenshot call is answered with the response and results; none when `answer` is false.
  // `onCall` runs first, as the portal writes its picture once asked.
  void Answer(uint response, QVariantMap results, bool answer = true, std::function<void()> onCall = {}) {
    portal_.Handle(QStringLiteral("Screenshot"), [=](const QDBusMessage& call, QDBusConnection bus) {
      if (onCall) onCall();
      const QString path = RequestPathOf(call);
      // The answer may come before the reply: the caller listens before it calls.
      if (answer) {
        QDBusMessage response_ = QDBusMessage::createTargetedSignal(
            call.service(), path, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        response_ << response << results;
        bus.send(response_);
      }
      return call.createReply(QVariant::fromValue(QDBusObjectPath(path)));
    });
  }

  std::unique_ptr<Screen> Portal(std::chrono::milliseconds timeout = kPortalAnswerMs) {
    return CreatePortalScreen(mapping_, bus_.Connect(), timeout);
  }

  // The failure's text; empty where the grab succeeded.
  static QString FailureOf(Screen& screen, QImage* grabbed = nullptr) {
    try {
      const QImage picture = screen.Grab(kArea);
      if (grabbed) *grabbed = picture;
      return {};
    } catch (const AppError& error) {
      return error.message();
    }
  }

  static constexpr QRect kArea{100, 50, 300, 200};
  PrivateBus bus_;
  StandIn portal_{bus_, kPortalService, kPortalPath};
  std::shared_ptr<const ScreenMapping> mapping_ = std::make_shared<ScreenMapping>(PrimaryScreenMapping());
};

TEST_F(PortalScreenshot, TheGrabIsThePortalsPictureAndItsScratchFileGoes) {
  const QImage desktop = Desktop(mapping_->size);
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/portalXXXXXX"));
  // Where the desktop keeps every screenshot the user has: never ours to remove. The home folder, as a
  // Pictures folder lies (the build may lie in /tmp).
  QTemporaryDir kept(QDir::homePath() + QStringLiteral("/.potrina-test-XXXXXX"));
  ASSERT_TRUE(kept.isValid());
  ASSERT_FALSE(kept.path().startsWith(QDir::tempPath() + u'/') ||
               kept.path().startsWith(QStringLiteral("/tmp/")))
      << "the home folder is a temporary one";
  // Desktops write each screenshot where the user keeps them: made for our request, it is ours all the
  // same. One that was there before is the user's.
  const struct {
    const char* name;
    QString file;
    bool writtenWhenAsked;
    bool removed;
  } cases[] = {
      {"a scratch file", scratch.filePath(QStringLiteral("out.png")), true, true},
      {"a file of the user's folder made for the request", kept.filePath(QStringLiteral("Screenshot.png")),
       true, true},
      {"a file of the user's folder from before", kept.filePath(QStringLiteral("Screenshot 1.png")), false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto write = [&] { ASSERT_TRUE(desktop.save(c.file)); };
    if (!c.writtenWhenAsked) {
      write();
      // The kernel's file clock moves in ticks of a few milliseconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Answer(0, {{QStringLiteral("uri"), QUrl::fromLocalFile(c.file).toString()}}, true,
           c.writtenWhenAsked ? std::function<void()>(write) : std::function<void()>());
    std::unique_ptr<Screen> screen = Portal();
    ASSERT_TRUE(screen);
    QImage grabbed;
    EXPECT_EQ(FailureOf(*screen, &grabbed), QString());
    EXPECT_TRUE(grabbed == desktop.copy(kArea));
    EXPECT_EQ(QFile::exists(c.file), !c.removed);
  }
  // The call asked for no dialog.
  const QList<QDBusMessage> calls = portal_.Calls(QStringLiteral("Screenshot"));
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(qdbus_cast<QVariantMap>(calls.last().arguments().last()).value(QStringLiteral("interactive")),
            false);
}

// A refusal, a file that is not a picture, a link in its place: an error, never a picture nobody took.
TEST_F(PortalScreenshot, WhatGivesNoPictureIsAnError) {
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/portalXXXXXX"));
  const QString picture = scratch.filePath(QStringLiteral("real.png"));
  ASSERT_TRUE(Desktop(mapping_->size).save(picture));
  const QString link = scratch.filePath(QStringLiteral("out.png"));
  ASSERT_EQ(::symlink(QFile::encodeName(picture).constData(), QFile::encodeName(link).constData()), 0);
  const QString garbage = scratch.filePath(QStringLiteral("garbage.png"));
  {
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  const auto uri = [](const QString& file) {
    return QVariantMap{{QStringLiteral("uri"), QUrl::fromLocalFile(file).toString()}};
  };
  const struct {
    const char* name;
    uint response;
    QVariantMap results;
    QString failure;
  } cases[] = {
      {"the user cancelled", 1, uri(picture), msg::ScreenCopyRefused()},
      {"the portal refused", 2, uri(picture), msg::ScreenCopyRefused()},
      {"granted without a picture", 0, {}, msg::CannotGrabScreen()},
      {"a link in the picture's place", 0, uri(link), msg::CannotGrabScreen()},
      {"not a picture", 0, uri(garbage), msg::CannotGrabScreen()},
      {"not a local file",
       0,
       {{QStringLiteral("uri"), QStringLiteral("https://example.org/out.png")}},
       msg::CannotGrabScreen()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(c.response, c.results);
    std::unique_ptr<Screen> screen = Portal();
    ASSERT_TRUE(screen);
    EXPECT_EQ(FailureOf(*screen), c.failure);
  }
  EXPECT_TRUE(QFile::exists(picture)) << "a link's target was removed";
}

// No answer in time: an error, and the request is closed so that the desktop drops any question it
// shows for it.
TEST_F(PortalScreenshot, NoAnswerInTimeIsAnErrorAndClosesTheRequest) {
  Answer(0, {}, false);
  portal_.Handle(QStringLiteral("Close"),
                 [](const QDBusMessage& call, QDBusConnection) { return call.createReply(); });
  std::unique_ptr<Screen> screen = Portal(std::chrono::milliseconds(300));
  ASSERT_TRUE(screen);
  EXPECT_EQ(FailureOf(*screen), msg::ScreenCopyUnanswered());
  ASSERT_TRUE(RunUntil([&] { return !portal_.Calls(QStringLiteral("Close")).isEmpty(); }));
  EXPECT_EQ(portal_.Calls(QStringLiteral("Close")).first().path(),
            RequestPathOf(portal_.Calls(QStringLiteral("Screenshot")).first()));
}

// GNOME Shell's own question for a request ("Allow Applications to Take Screenshots?") stays on screen
// until the user answers, whatever becomes of the request: the wait lasts as long as the question does.
// An answer that comes while it is up is taken; once it is gone without one, the wait ends soon.
TEST_F(PortalScreenshot, TheWaitLastsAsLongAsTheDesktopsQuestion) {
  StandIn shell(bus_, QStringLiteral("org.gnome.Shell.Portal"), kPortalPath);
  std::atomic<bool> asking{true};
  // The shell's request object at the request's path, while the question is up.
  shell.Handle(QStringLiteral("Introspect"), [&](const QDBusMessage& call, QDBusConnection) {
    return call.createReply(
        asking ? QStringLiteral("<node><interface name=\"org.freedesktop.impl.portal.Request\"/></node>")
               : QStringLiteral("<node/>"));
  });
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    int answerAfterMs;  // the portal's response (refused) after this long; none where negative
    int questionForMs;
    QString failure;
    int atLeastMs, atMostMs;
  } cases[] = {
      {"answered while asked", 1200, 2000, msg::ScreenCopyRefused(), 1200, 1900},
      // It waits as long as an answer takes once the question is gone, never longer than allowed (300 ms).
      {"the question gone without an answer", -1, 1200, msg::ScreenCopyUnanswered(), 1200 + 300, 2500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asking = true;
    Answer(0, {}, false);
    std::unique_ptr<Screen> screen = Portal(milliseconds(300));
    ASSERT_TRUE(screen);
    std::thread user([&] {
      const auto start = std::chrono::steady_clock::now();
      const auto at = [&](int ms) { std::this_thread::sleep_until(start + milliseconds(ms)); };
      if (c.answerAfterMs >= 0) {
        RunUntil([&] { return !portal_.Calls(QStringLiteral("Screenshot")).isEmpty(); });
        at(c.answerAfterMs);
        QDBusMessage response = QDBusMessage::createTargetedSignal(
            portal_.Calls(QStringLiteral("Screenshot")).last().service(),
            RequestPathOf(portal_.Calls(QStringLiteral("Screenshot")).last()),
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << 2u << QVariantMap();
        portal_.Send(response);
      }
      at(c.questionForMs);
      asking = false;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf(*screen), c.failure);
    const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    user.join();
    EXPECT_GE(took.count(), c.atLeastMs);
    EXPECT_LE(took.count(), c.atMostMs);
    // Asked about its own request.
    ASSERT_FALSE(shell.Calls(QStringLiteral("Introspect")).isEmpty());
    EXPECT_EQ(shell.Calls(QStringLiteral("Introspect")).last().path(),
              RequestPathOf(portal_.Calls(QStringLiteral("Screenshot")).last()));
  }
}

// An 8K screen and a 4K one side by side, decoded, are more than the toolkit reads by default (128 MiB).
TEST(PortalPicture, AnEightKAndAFourKScreenAreRead) {
  QTemporaryDir kept;
  QImage screen(7680 + 3840, 4320, QImage::Format_RGB32);
  screen.fill(qRgb(10, 20, 30));
  screen.setPixel(screen.width() - 1, 4319, qRgb(1, 2, 3));
  const QString file = kept.filePath(QStringLiteral("desktop.png"));
  ASSERT_TRUE(screen.save(file));
  const QImage read = ReadPortalPicture(file, FileClockNow());
  ASSERT_EQ(read.size(), screen.size());
  EXPECT_EQ(read.pixel(screen.width() - 1, 4319), qRgb(1, 2, 3));
}

// The file a portal names for our request is removed once read only where it is ours: a regular file of
// this user's, made after the request went out, and still the file read.
TEST(PortalPicture, OnlyAFileMadeForTheRequestIsOursToRemove) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("shot.png"));
  const QByteArray name = QFile::encodeName(file);
  const auto make = [&] {
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write("picture") == 7;
  };
  const struct {
    const char* name;
    // Between the request and the reading; then between the reading and the removal.
    std::function<void()> before, after;
    bool ours;
  } cases[] = {
      {"made for the request", [] {}, [] {}, true},
      {"another user's", [&] { ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0); }, [] {}, false},
      {"older than the request",
       [&] {
         const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), hourAgo, 0), 0);
       },
       [] {}, false},
      {"replaced since it was read", [] {},
       [&] {
         const QString other = folder.filePath(QStringLiteral("other.png"));
         ASSERT_TRUE(QFile(other).open(QIODevice::WriteOnly));
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), name.constData()), 0);
       },
       false},
      {"a link in its place since it was read", [] {},
       [&] {
         const QString target = folder.filePath(QStringLiteral("target.png"));
         ASSERT_EQ(::rename(name.constData(), QFile::encodeName(target).constData()), 0);
         ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), name.constData()), 0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    const FileClockTime sent = FileClockNow();
    ASSERT_TRUE(make());
    c.before();
    struct stat opened {};
    ASSERT_EQ(::stat(name.constData(), &opened), 0);
    c.after();
    EXPECT_EQ(PortalFileIsOurs(file, opened, sent), c.ours);
  }
}

TEST(NoPortal, NoScreenWhereNoPortalAnswers) {
  PrivateBus bus;
  EXPECT_FALSE(CreatePortalScreen(std::make_shared<ScreenMapping>(PrimaryScreenMapping()), bus.Connect()));
}

}  // namespace
}  // namespace potrina::test
