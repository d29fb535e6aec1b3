#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>

#include <linux/input-event-codes.h>

#include "../e2e/desktop_picture.h"
#include "../e2e/program.h"
#include "desktops.h"
#include "gnome_shell.h"

namespace potrina::test {
namespace {

// Every file under the folder, by path.
QSet<QString> FilesUnder(const QString& folder) {
  QSet<QString> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files.insert(it.next());
  return files;
}

// What GNOME alone does on a session of scripts/gsession --unsafe: its screenshot portal, which writes
// every grab into the user's Pictures folder and asks once whether programs may copy the screen.
class OnGnome : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = MakeGnomeDesktop();
    first_ = desktop_->OwnShot();
    ASSERT_FALSE(first_.isNull()) << "the shell gives no screenshot (unsafe mode?)";
  }

  bool Press(std::initializer_list<int> keys) {
    for (int key : keys)
      if (!desktop_->Key(key, true)) return false;
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
      if (!desktop_->Key(*key, false)) return false;
    return true;
  }

  std::unique_ptr<Desktop> desktop_;
  QImage first_;
};

// A start, a Ctrl+S and an exit: the saved picture is the one shown, and the portal's files are gone.
TEST_F(OnGnome, AGrabLeavesNoFileInPicturesOrHome) {
  const QImage background = DesktopPicture(first_.size());
  ASSERT_TRUE(desktop_->ShowBackground(background));
  const QString home = QDir::homePath();
  const QSet<QString> before = FilesUnder(home);

  {
    Program program({}, "[Mode]\nFileType=0\n");
    ASSERT_TRUE(WaitUntil([&] { return desktop_->OverlayShown(); })) << program.ErrorOutput().toStdString();
    const QImage shown = desktop_->OwnShot();
    const QRect still = desktop_->StillArea(shown.size());
    EXPECT_TRUE(shown.copy(still) == background.copy(still)) << "the overlay does not show the frozen desktop";

    ASSERT_TRUE(Press({KEY_LEFTCTRL, KEY_S}));
    const QString saved = QDir(program.folder()).filePath(QStringLiteral("Potrina1.bmp"));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); })) << program.ErrorOutput().toStdString();
    const QImage file = QImage(saved).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(file.copy(still) == shown.copy(still)) << "Ctrl+S saved another picture than the one shown";
  }
  QStringList left = (FilesUnder(home) - before).values();
  // The shell's and dconf's own files are not the grab's.
  left.removeIf([&](const QString& f) { return !f.startsWith(home + "/Pictures") && !QFileInfo(f).path().endsWith(home); });
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
  EXPECT_TRUE(QDir(home + "/Pictures").isEmpty());
}

}  // namespace
}  // namespace potrina::test
