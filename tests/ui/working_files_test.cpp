#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <thread>

#include "core/bmp.h"
#include "core/byte_sink.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/error_box.h"
#include "ui/overlay.h"
#include "ui/session.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

QByteArray BmpBytes(const QImage& picture) {
  MemorySink sink;
  WriteBmp(sink, picture, 24);
  return sink.bytes;
}

QByteArray ReadFile(const char* name) {
  QFile file(QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in the folder, hidden files too: a half-written temporary would show here.
QStringList Entries() {
  return QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A file size limit the way a full disk behaves: the write fails part way, after the file was made.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit before_{};
};

}  // namespace

// The working files are written after the picture is on screen; every step that reads or removes them
// finds them as the step before left them.
class WorkingFilesTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() { PrepareRun(); }
  void cleanup() { EndRun(); }

  void theFilesHoldExactlyTheBackgroundsBytes() {
    StartOverlay();
    QCOMPARE(ReadFile("111.BMP"), BmpBytes(screen_->desktop));
    screen_->desktop = PatternDesktop(screen_->desktop.size(), 3);
    overlay_->CaptureBackground();
    overlay_->AwaitWorkingFiles();
    QCOMPARE(overlay_->state.FBackground, screen_->desktop);
    QCOMPARE(ReadFile("123.BMP"), BmpBytes(screen_->desktop));
    QVERIFY(errors_->shown().isEmpty());
  }

  void backToTheInitialScreenRightAfterStartShowsTheDesktop() {
    // Big enough that its file takes a while.
    screen_->desktop = PatternDesktop(QSize(3840, 2160), 5);
    Session session(platform_, FilesHere());
    Overlay& overlay = session.overlay();
    overlay.show();
    overlay.findChild<QAction*>("N3")->trigger();
    QCOMPARE(overlay.state.FBackground, screen_->desktop);
    QCOMPARE(overlay.Surface(), screen_->desktop);
    QVERIFY(errors_->shown().isEmpty());
  }

  void backToTheInitialScreenRightAfterAReturnShowsTheNewDesktop() {
    StartOverlay();
    Trigger("N4");
    screen_->desktop = PatternDesktop(screen_->desktop.size(), 8);
    // The return's files queue behind a slow write, as behind a busy disk.
    overlay_->WorkingFileWrites().Post([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    Trigger("N5");
    LeftDrag(overlay_, {{40, 40}, {300, 40}});
    Trigger("N3");
    QCOMPARE(overlay_->Surface(), screen_->desktop);
    QVERIFY(errors_->shown().isEmpty());
  }

  void exitRightAfterStartLeavesNoFileBehind() {
    // No snapshot at exit, which would give the start's files time to be written first.
    QFile settings(SettingsFileHere());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Mode]\nSave=0\n");
    settings.close();
    screen_->desktop = PatternDesktop(QSize(3840, 2160), 6);
    {
      Session session(platform_, FilesHere());
      session.overlay().show();
      session.overlay().findChild<QAction*>("K2")->trigger();
      QCOMPARE(Entries(), QStringList{"potrina.ini"});
    }
    QCOMPARE(Entries(), QStringList{"potrina.ini"});
    QVERIFY(errors_->shown().isEmpty());
  }

  void aTerminationAfterAFailedWriteAsksNobodyAndLeavesNoFile() {
    QFile settings(SettingsFileHere());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Mode]\nSave=0\n");
    settings.close();
    FileSizeLimit full(64 * 1024);
    Session session(platform_, FilesHere());
    session.overlay().show();
    QCOMPARE(session.Terminate(), 0);
    QVERIFY(errors_->shown().isEmpty());
    QCOMPARE(Entries(), QStringList{"potrina.ini"});
  }

  void aWriteThatFailsOnTheWayIsToldInAnErrorBox_data() {
    QTest::addColumn<bool>("aReaderWaits");
    QTest::newRow("told to the next step that needs the files") << true;
    QTest::newRow("told on its own") << false;
  }
  void aWriteThatFailsOnTheWayIsToldInAnErrorBox() {
    QFETCH(bool, aReaderWaits);
    const QString told = QStringLiteral("ファイル 123.BMP を作成できません.\n") + Reason(EFBIG) + u'.';
    {
      FileSizeLimit full(64 * 1024);
      session_ = std::make_unique<Session>(platform_, FilesHere());
      overlay_ = &session_->overlay();
      overlay_->show();
      // What is on screen does not depend on the disk.
      QCOMPARE(overlay_->state.FBackground, screen_->desktop);
      if (aReaderWaits) {
        overlay_->AwaitWorkingFiles();
        QCOMPARE(errors_->shown(), QStringList{told});
      } else {
        QTRY_COMPARE(errors_->shown(), QStringList{told});
      }
    }
    QCOMPARE(overlay_->Surface(), screen_->desktop);
    // Nothing half-written is left, and no initial screen: back to it says so.
    QCOMPARE(Entries(), QStringList());
    Trigger("N3");
    QCOMPARE(errors_->shown().size(), 2);
    QVERIFY2(errors_->shown().back().contains("111.BMP"), qPrintable(errors_->shown().back()));
  }

  // A picture saved with Ctrl+S is written while the user draws on; a failure that comes only then is
  // told as one that came at once, and holds up exit and going resident, with what the user drew still
  // on screen, until the user has heard of it.
  void aSavedPictureThatFailsOnTheWayIsToldAndStopsWhatWouldLoseTheDrawing_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("told on its own") << "";
    QTest::newRow("exit asks first") << "K2";
    QTest::newRow("going resident stops") << "N4";
  }
  void aSavedPictureThatFailsOnTheWayIsToldAndStopsWhatWouldLoseTheDrawing() {
    QFETCH(QString, then);
    StartOverlay();
    overlay_->AwaitWorkingFiles();
    LeftDrag(overlay_, {{50, 50}, {250, 50}});
    const QImage annotated = overlay_->Surface().copy();
    const QString told = QStringLiteral("ファイル Potrina1.bmp を作成できません.\n") + Reason(EFBIG) + u'.';
    {
      FileSizeLimit full(64 * 1024);
      QTest::keyClick(overlay_, Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(overlay_->state.FScreenSaveCount, 1);
      if (then.isEmpty()) {
        QTRY_COMPARE(errors_->shown(), QStringList{told});
      } else {
        Trigger(qPrintable(then));
        if (then == "K2") {
          QCOMPARE(errors_->asked(), QStringList{told + "\n\nそれでも終了しますか？"});
          QVERIFY(errors_->shown().isEmpty());
        } else {
          QCOMPARE(errors_->shown(), QStringList{told});
          QCOMPARE(overlay_->WindowState, wsNormal);
        }
      }
    }
    QVERIFY(overlay_->isVisible());
    QCOMPARE(overlay_->Surface(), annotated);
    QVERIFY(Entries().filter("Potrina").isEmpty());
    // Told once: the event loop's turn finds nothing left to tell.
    QCoreApplication::processEvents();
    QCOMPARE(errors_->shown().size() + errors_->asked().size(), 1);
    // The next save is written as usual.
    QTest::keyClick(overlay_, Qt::Key_S, Qt::ControlModifier);
    overlay_->FinishPictures();
    QVERIFY(!QImage("Potrina2.bmp").isNull());
  }

 private:
  void Trigger(const char* item) {
    QAction* action = overlay_->findChild<QAction*>(QLatin1String(item));
    QVERIFY2(action, item);
    action->trigger();
  }
};

POTRINA_TEST_CASE(WorkingFilesTest)
#include "working_files_test.moc"
