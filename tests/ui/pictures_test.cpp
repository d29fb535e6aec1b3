/*
 * Checks the pictures the overlay takes of a fake screen: the background and initial screen it
 * keeps as working files, and the numbered saves, region captures, snapshots and clipboard copies.
 * Tests prepare the folder where needed, start the overlay, call its saving methods and read the
 * results back. Files may still be being written when a call returns, so AwaitWorkingFiles comes
 * before reading working files and FinishPictures before reading numbered pictures. Names are
 * relative to a current folder that is new for each test.
 */
#include <unistd.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <memory>

#include "core/app_error.h"
#include "core/bmp.h"
#include "core/picture_files.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/error_box.h"
#include "ui/overlay.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// The result is brought to RGB32 because QImage's comparison takes the format into account. A file
// that cannot be read gives a null image, which does not equal a desktop picture.
QImage Read(const QString& path) {
  QImage image(path);  // Qt's own readers, not ours
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

bool Exists(const char* name) {
  return QFile::exists(QString::fromLatin1(name));
}

}  // namespace

// The overlay's screen pictures and files, over a fake screen, in a fresh current folder per test.
class PicturesTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  // The overlay is not started here, since several tests must first put files or links into the
  // folder, or remove the folder itself.
  void init() { PrepareRun(); }
  void cleanup() { EndRun(); }

  void startUpFreezesTheDesktopAndKeepsItAsTheInitialScreen() {
    StartOverlay();
    QVERIFY(errors_->shown().isEmpty());
    // The capture's own file is gone once start-up is complete, and the picture remains as
    // 111.BMP.
    QVERIFY(!Exists("123.BMP"));
    QCOMPARE(Read("111.BMP"), screen_->desktop);
    QCOMPARE(overlay_->state.FBackground, screen_->desktop);
    QCOMPARE(overlay_->Surface(), screen_->desktop);
  }

  void aStaleInitialScreenFromAnEarlierRunIsReplaced() {
    WriteFile("111.BMP", "left by a run that crashed");
    StartOverlay();
    QVERIFY(errors_->shown().isEmpty());
    QCOMPARE(Read("111.BMP"), screen_->desktop);
  }

  void linksPlantedAtTheWorkingFileNamesAreReplacedNotFollowed() {
    WriteFile("victim", "keep me");
    // Both links lead to the same file, so writing through either name would change the text
    // checked below.
    QVERIFY(QFile::link("victim", "123.BMP"));
    QVERIFY(QFile::link("victim", "111.BMP"));
    StartOverlay();
    QCOMPARE(ReadFile("victim"), QByteArray("keep me"));
    QVERIFY(!QFileInfo("111.BMP").isSymLink());
    QCOMPARE(Read("111.BMP"), screen_->desktop);
  }

  void aFolderThatTakesNoFileLeavesTheOverlayWithoutBackground() {
    // Running as any user: a current folder that no longer exists takes no file.
    QVERIFY(QDir().rmdir(QDir::currentPath()));
    StartOverlay();
    // The folder itself is gone, so creating the file fails with ENOENT. The failure is reported
    // once, although start-up has two working files to deal with.
    QCOMPARE(errors_->shown(),
             QStringList{QStringLiteral("ファイル 123.BMP を作成できません.\n") + Reason(ENOENT) + u'.'});
    // Without a capture there is no background, and the surface shows the plain button face
    // colour.
    QVERIFY(overlay_->state.FBackground.isNull());
    QCOMPARE(overlay_->Surface().pixelColor(10, 10), ToQColor(clBtnFace));
    // The folder is made again before cleanup lets go of it.
    QVERIFY(QDir().mkpath(folder_->path()));
  }

  void workingFilesFollowThePhases() {
    StartOverlay();
    overlay_->CaptureBackground();  // a capture while visible, as text mode and settings take
    overlay_->AwaitWorkingFiles();
    QVERIFY(Exists("123.BMP") && Exists("111.BMP"));
    overlay_->DeleteWorkingFiles();  // going resident or exiting
    QVERIFY(!Exists("123.BMP") && !Exists("111.BMP"));
    overlay_->DeleteWorkingFiles();  // missing files are passed over
    overlay_->CaptureBackground();   // coming back
    // A capture alone leaves 123.BMP beside 111.BMP, as checked above. Followed by this call, it
    // leaves 111.BMP alone.
    overlay_->KeepInitialScreen();
    overlay_->AwaitWorkingFiles();
    QVERIFY(!Exists("123.BMP") && Exists("111.BMP"));
  }

  void backToTheInitialScreenCoversAnnotationsAndALaterBackground() {
    StartOverlay();
    const QImage initial = screen_->desktop;
    LeftDrag(overlay_, {{50, 50}, {250, 50}});
    // Another seed gives a pattern that differs from the initial one, so going back to the wrong
    // picture would show.
    screen_->desktop = PatternDesktop(initial.size(), 99);
    overlay_->CaptureBackground();
    QCOMPARE(overlay_->state.FBackground, screen_->desktop);

    // Repeating it shows that going back does not use up the kept picture.
    for (int i = 0; i < 3; ++i) {
      Guarded([&] { overlay_->N3Click(); });
      QCOMPARE(overlay_->Surface(), initial);
      QCOMPARE(overlay_->state.FBackground, initial);
    }
    QVERIFY(errors_->shown().isEmpty());
    overlay_->InvalidateArea(QRect(0, 0, 100, 100));  // later repaints show it too
    QCOMPARE(overlay_->Surface(), initial);
  }

  // The eraser must go on showing the frozen desktop, never the window's grey.
  void backToTheInitialScreenWithoutAReadableFileKeepsTheBackground_data() {
    // A null array stands for no file at all. The other row begins with the BMP signature, so it
    // fails later, when the rest of the header is missing.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("BM but nothing more");
  }
  void backToTheInitialScreenWithoutAReadableFileKeepsTheBackground() {
    QFETCH(QByteArray, file);
    StartOverlay();
    LeftDrag(overlay_, {{50, 50}, {250, 50}});
    const QImage annotated = overlay_->Surface();
    // StartOverlay has already waited for the working files, so there is a file to remove and no
    // pending write to bring it back.
    QVERIFY(QFile::remove("111.BMP"));
    if (!file.isNull()) WriteFile("111.BMP", file);
    Guarded([&] { overlay_->N3Click(); });
    QCOMPARE(errors_->shown().size(), 1);
    QCOMPARE(overlay_->state.FBackground, screen_->desktop);
    // After the failure the annotations stay on the surface, and the background is still there for
    // the repaint below to use.
    QCOMPARE(overlay_->Surface(), annotated);
    // The area covers the whole stroke, which runs from x = 50 to 250 at y = 50, so afterwards the
    // entire surface equals the desktop.
    overlay_->InvalidateArea(QRect(0, 0, 300, 100));
    QCOMPARE(overlay_->Surface(), screen_->desktop);
  }

  void savedNamesCountersAndFormats() {
    StartOverlay();
    OverlayState& s = overlay_->state;
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    QVERIFY(Exists("Potrina1.bmp"));
    QCOMPARE(Read("Potrina1.bmp"), screen_->desktop);

    QVERIFY(QDir().mkdir("pics"));
    s.FSavePath = QStringLiteral("pics");
    s.FSaveFormat = PictureFormat::Jpeg;
    // With the start at (10, 20) and the release at (60, 50), a capture is 60 - 10 = 50 wide and
    // 50 - 20 = 30 high.
    s.FStartX = 10;
    s.FStartY = 20;
    for (int i = 0; i < 3; ++i) overlay_->SaveRegionCapture(60, 50);
    // The count is read before FinishPictures: a number is taken when the save is called, so
    // captures in quick succession get different names.
    QCOMPARE(s.FCaptureCount, 3);
    overlay_->FinishPictures();
    QCOMPARE(QDir("pics").entryList(QDir::Files),
             (QStringList{"Capture1.jpg", "Capture2.jpg", "Capture3.jpg"}));
    // JPEG loses detail, so the size is compared and not the pixels.
    QCOMPARE(Read("pics/Capture3.jpg").size(), QSize(50, 30));

    // Captures and full screens count separately, whatever the format: the next ones are Capture4
    // and Potrina2.
    s.FSaveFormat = PictureFormat::Bmp;  // switching keeps counting
    overlay_->SaveRegionCapture(60, 50);
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    QVERIFY(QFile::exists("pics/Capture4.bmp"));
    QVERIFY(QFile::exists("pics/Potrina2.bmp"));

    s.FSaveFormat = PictureFormat::Png;
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    QCOMPARE(Read("pics/Potrina3.png"), screen_->desktop);

    // Snapshots carry no number. Each format has one fixed name, so the second JPEG replaces the
    // first, and the files are looked for without FinishPictures because they must be there when
    // the call returns.
    s.FSaveFormat = PictureFormat::Bmp;
    overlay_->SaveScreenSnapshot();
    s.FSaveFormat = PictureFormat::Jpeg;
    overlay_->SaveScreenSnapshot();
    overlay_->SaveScreenSnapshot();
    s.FSaveFormat = PictureFormat::Png;
    overlay_->SaveScreenSnapshot();
    QVERIFY(QFile::exists("pics/Potri.BMP"));
    QVERIFY(QFile::exists("pics/Potri.JPG"));
    QCOMPARE(Read("pics/Potri.PNG"), screen_->desktop);
    // The nine are four captures, Potrina2 and Potrina3, and three snapshots. Potrina1.bmp was
    // saved before the folder changed. Hidden files are listed too, so a leftover temporary file
    // would raise the count.
    QCOMPARE(QDir("pics").entryList(QDir::Files | QDir::Hidden).size(),
             9);  // nothing half-written beside them
  }

  // Lossless: every value of every channel comes back, in its place.
  void aPngHoldsEveryPixelExactly() {
    // Three bands of 256 rows mix the channels differently, and within each band every channel
    // takes all values from 0 to 255. At x = 10, y = 276 the band is 1 and the row within it 20,
    // which gives red 20, green 10 and blue 10 ^ 20 = 30.
    QImage picture(256, 256 * 3, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < 256; ++x) {
        const int channel = y / 256;
        const int other = (y % 256);
        picture.setPixel(x, y,
                         channel == 0   ? qRgb(x, other, 255 - x)
                         : channel == 1 ? qRgb(other, x, x ^ other)
                                        : qRgb(x ^ 0x55, 255 - other, x));
      }
    SavePicture(picture, "every.png", PictureFormat::Png, 24);
    // The PNG signature is checked as well, because reading the pixels back would not by itself
    // prove which format was written.
    QCOMPARE(ReadFile("every.png").left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    QCOMPARE(Read("every.png"), picture);
  }

  void aRegionCaptureHoldsExactlyTheRectangleBetweenItsCorners_data() {
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("release");
    // The three rows name the same square by different corners, so they must all give the same
    // picture.
    QTest::newRow("down and right") << QPoint(100, 50) << QPoint(300, 250);
    QTest::newRow("up and left") << QPoint(300, 250) << QPoint(100, 50);
    QTest::newRow("up and right") << QPoint(100, 250) << QPoint(300, 50);
  }
  void aRegionCaptureHoldsExactlyTheRectangleBetweenItsCorners() {
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, release);
    StartOverlay();
    overlay_->state.FStartX = anchor.x();
    overlay_->state.FStartY = anchor.y();
    overlay_->SaveRegionCapture(release.x(), release.y());
    overlay_->FinishPictures();
    // The right and bottom edges are left out: corners at x = 100 and 300 give the 200 columns
    // from 100 to 299.
    QCOMPARE(Read("Capture1.bmp"), screen_->desktop.copy(100, 50, 200, 200));
  }

  // An empty file reported as a picture would be worse than none.
  void aRegionWithoutWidthOrHeightWritesNothingAndTakesNoNumber() {
    StartOverlay();
    overlay_->state.FStartX = 100;
    overlay_->state.FStartY = 50;
    // The start is (100, 50), so this release gives no width, the next one no height and the third
    // neither.
    overlay_->SaveRegionCapture(100, 250);
    overlay_->state.FSaveFormat = PictureFormat::Jpeg;
    overlay_->SaveRegionCapture(300, 50);
    overlay_->SaveRegionCapture(100, 50);
    QCOMPARE(overlay_->state.FCaptureCount, 0);
    QCOMPARE(QDir().entryList({"Capture*"}, QDir::Files | QDir::Hidden), QStringList());
    // The first region with an area gets number 1, so the empty ones used up nothing.
    overlay_->SaveRegionCapture(110, 60);
    overlay_->FinishPictures();
    QCOMPARE(Read("Capture1.jpg").size(), QSize(10, 10));
  }

  // Pictures of an earlier run stay: their numbers are passed over, whichever format they are in.
  // Ctrl+C puts the screen on the clipboard, a region capture its rectangle, even where the file
  // cannot be written; neither takes a number or writes a file of its own.
  void ctrlCAndRegionCapturesGoToTheClipboard() {
    StartOverlay();
    // Emptied first, so that a picture left by an earlier test cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(overlay_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), screen_->desktop);
    QCOMPARE(overlay_->state.FScreenSaveCount, 0);

    OverlayState& s = overlay_->state;
    s.FSavePath = QStringLiteral("no/such/folder");
    s.FStartX = 10;
    s.FStartY = 20;
    // The error reaches the caller directly, and the clipboard already holds the 50 by 30
    // rectangle, so the copy does not depend on the file being written.
    QVERIFY_THROWS_EXCEPTION(AppError, overlay_->SaveRegionCapture(60, 50));
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             screen_->desktop.copy(10, 20, 50, 30));
    QCOMPARE(QDir().entryList(QDir::Files).filter("Potrina"), QStringList());
  }

  void numbersPassOverPicturesAlreadyThere() {
    WriteFile("Potrina1.jpg", "earlier JPEG");
    WriteFile("Potrina2.bmp", "earlier BMP");
    WriteFile("Capture1.jpg", "earlier capture");
    WriteFile("Potrina5.png", "earlier PNG");
    StartOverlay();
    OverlayState& s = overlay_->state;
    // Numbers 1 and 2 are taken by files of different formats, so this becomes Potrina3.bmp. The
    // capture below likewise passes over Capture1.jpg and becomes Capture2.bmp.
    overlay_->SaveFullScreen();
    s.FStartX = 10;
    s.FStartY = 20;
    overlay_->SaveRegionCapture(60, 50);
    // This file appears after start-up, so the names must be checked again at each save. The next
    // one passes over 4 and 5 to reach 6, and the last gets 7.
    WriteFile("Potrina4.jpg", "written meanwhile by another program");
    overlay_->SaveFullScreen();
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    QCOMPARE(ReadFile("Potrina1.jpg"), QByteArray("earlier JPEG"));
    QCOMPARE(ReadFile("Potrina2.bmp"), QByteArray("earlier BMP"));
    QCOMPARE(ReadFile("Capture1.jpg"), QByteArray("earlier capture"));
    QCOMPARE(ReadFile("Potrina4.jpg"), QByteArray("written meanwhile by another program"));
    QCOMPARE(Read("Potrina3.bmp"), screen_->desktop);
    QCOMPARE(Read("Capture2.bmp").size(), QSize(50, 30));
    QCOMPARE(ReadFile("Potrina5.png"), QByteArray("earlier PNG"));
    QCOMPARE(Read("Potrina6.bmp"), screen_->desktop);
    QCOMPARE(Read("Potrina7.bmp"), screen_->desktop);
    // The counters hold the last number used, not how many pictures were saved: three full screens
    // end at 7 and one capture at 2.
    QCOMPARE(s.FScreenSaveCount, 7);
    QCOMPARE(s.FCaptureCount, 2);
  }

  void aFolderThatTakesNoFileShowsTheFullNameAndKeepsTheNumber() {
    StartOverlay();
    overlay_->state.FSavePath = QStringLiteral("missing");
    overlay_->setCursor(Qt::DragMoveCursor);
    Guarded([&] { overlay_->SaveFullScreen(); });
    // The failed save has used number 1, so the second attempt names Potrina2.bmp and the count
    // ends at 2.
    Guarded([&] { overlay_->SaveFullScreen(); });
    QCOMPARE(
        errors_->shown(),
        (QStringList{
            QStringLiteral("ファイル missing/Potrina1.bmp を作成できません.\n") + Reason(ENOENT) + u'.',
            QStringLiteral("ファイル missing/Potrina2.bmp を作成できません.\n") + Reason(ENOENT) + u'.'}));
    QCOMPARE(overlay_->state.FScreenSaveCount, 2);
    QCOMPARE(overlay_->cursor().shape(), Qt::CrossCursor);  // also after a failure
  }

  void savedBmpFilesCarryTheDisplaysDepth() {
    StartOverlay();
    screen_->depth = 16;
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    QFile file("Potrina1.bmp");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte 28 is the low byte of the bits per pixel in a BMP: 14 bytes of file header, then 14
    // into the info header. The value is stored low byte first, so 16 fits in this byte.
    QCOMPARE(int(uchar(file.readAll().at(28))), 16);
  }

 private:
  // Opening for writing empties a file that already exists, so the bytes given become its whole
  // content.
  static void WriteFile(const char* name, const QByteArray& bytes) {
    QFile file(QString::fromLatin1(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray ReadFile(const char* name) {
    QFile file(QString::fromLatin1(name));
    // A file that cannot be opened reads as empty, which fails a comparison with the text a test
    // expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

POTRINA_TEST_CASE(PicturesTest)
#include "pictures_test.moc"
