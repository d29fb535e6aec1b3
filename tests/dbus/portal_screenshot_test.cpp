#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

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
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 13) & 0xFF));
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
  void Answer(uint response, QVariantMap results, bool answer = true) {
    portal_.Handle(QStringLiteral("Screenshot"), [=](const QDBusMessage& call, QDBusConnection bus) {
      const QString path = RequestPathOf(call);
      // The answer may come before the reply: the caller listens before it calls.
      if (answer) {
        QDBusMessage response_ = QDBusMessage::createTargetedSignal(
            call.service(), path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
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
  ASSERT_FALSE(kept.path().startsWith(QDir::tempPath() + u'/') || kept.path().startsWith(QStringLiteral("/tmp/")))
      << "the home folder is a temporary one";
  const struct {
    const char* name;
    QString file;
    bool removed;
  } cases[] = {
      {"a scratch file", scratch.filePath(QStringLiteral("out.png")), true},
      {"a file of the user's folder", kept.filePath(QStringLiteral("Screenshot.png")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(desktop.save(c.file));
    Answer(0, {{QStringLiteral("uri"), QUrl::fromLocalFile(c.file).toString()}});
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
  EXPECT_EQ(qdbus_cast<QVariantMap>(calls.last().arguments().last()).value(QStringLiteral("interactive")), false);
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
  const auto uri = [](const QString& file) { return QVariantMap{{QStringLiteral("uri"), QUrl::fromLocalFile(file).toString()}}; };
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
      {"not a local file", 0, {{QStringLiteral("uri"), QStringLiteral("https://example.org/out.png")}},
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
  portal_.Handle(QStringLiteral("Close"), [](const QDBusMessage& call, QDBusConnection) { return call.createReply(); });
  std::unique_ptr<Screen> screen = Portal(std::chrono::milliseconds(300));
  ASSERT_TRUE(screen);
  EXPECT_EQ(FailureOf(*screen), msg::ScreenCopyUnanswered());
  ASSERT_TRUE(RunUntil([&] { return !portal_.Calls(QStringLiteral("Close")).isEmpty(); }));
  EXPECT_EQ(portal_.Calls(QStringLiteral("Close")).first().path(),
            RequestPathOf(portal_.Calls(QStringLiteral("Screenshot")).first()));
}

// An 8K screen and a 4K one side by side, decoded, are more than the toolkit reads by default (128 MiB).
TEST(PortalPicture, AnEightKAndAFourKScreenAreRead) {
  QTemporaryDir kept;
  QImage screen(7680 + 3840, 4320, QImage::Format_RGB32);
  screen.fill(qRgb(10, 20, 30));
  screen.setPixel(screen.width() - 1, 4319, qRgb(1, 2, 3));
  const QString file = kept.filePath(QStringLiteral("desktop.png"));
  ASSERT_TRUE(screen.save(file));
  const QImage read = ReadPortalPicture(file);
  ASSERT_EQ(read.size(), screen.size());
  EXPECT_EQ(read.pixel(screen.width() - 1, 4319), qRgb(1, 2, 3));
}

TEST(NoPortal, NoScreenWhereNoPortalAnswers) {
  PrivateBus bus;
  EXPECT_FALSE(CreatePortalScreen(std::make_shared<ScreenMapping>(PrimaryScreenMapping()), bus.Connect()));
}

}  // namespace
}  // namespace potrina::test
