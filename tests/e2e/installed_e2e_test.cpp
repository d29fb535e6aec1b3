/*
 * Installs the build once for the whole suite, then runs the installed program as a separate
 * process for each test, with a temporary folder standing for the user's home, settings, runtime
 * and cache. The tests drive it by keys, tray menu, signals and later starts, and judge it by its
 * windows, exit codes, output and the files it leaves. Listings of those folders carry much of the
 * proof: the prefix must list the same files after a test as before it, and the home folder must
 * stay empty.
 */
#include <signal.h>

#include <QDirIterator>
#include <QUrl>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Every file under the folder, by its path inside it.
QStringList FilesUnder(const QString& folder) {
  QStringList files;
  // Hidden and system entries count too, so a dot file cannot slip by. Folders are not listed: one
  // left behind with no file in it still gives an empty list.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  // The iterator promises no order, and the callers compare whole lists.
  files.sort();
  return files;
}

// The program as the install lays it out (DESTDIR into a temporary folder, prefix /usr), run from
// there with XDG folders of its own, as a user would: from the menu, a terminal, or a key binding.
class Installed : public OverlayOnX {
 protected:
  static void SetUpTestSuite() {
    stage_ = new QTemporaryDir;
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR goes in front of the prefix, so the program lands in <stage>/usr/bin while it is
    // installed as if for /usr.
    environment.insert("DESTDIR", stage_->path());
    install.setProcessEnvironment(environment);
    install.start(POTRINA_CMAKE, {"--install", POTRINA_BUILD_DIR, "--prefix", "/usr"});
    install.waitForFinished(60000);
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  }
  static void TearDownTestSuite() { delete stage_; }

  static QString Prefix() { return stage_->filePath("usr"); }
  static QString Executable() { return Prefix() + "/bin/potrina"; }

  void SetUp() override {
    // config/potrina is made here because WriteSettings opens its file without making the folder.
    for (const char* folder : {"home", "config/potrina", "runtime", "cache", "bin"})
      ASSERT_TRUE(QDir(user_.path()).mkpath(folder));
    // Owner only (0700), as the XDG rules demand of a runtime folder.
    ASSERT_TRUE(QFile::setPermissions(user_.filePath("runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The desktop's handler for the help page, as xdg-open is found on the path: it notes what it opens.
    QFile opener(user_.filePath("bin/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // Appends its first argument and a newline to the file "opened", which a test can then read.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + user_.filePath("opened").toUtf8() + "\"\n");
    opener.close();
    opener.setPermissions(opener.permissions() | QFile::ExeOwner);
    // Taken before any program runs, for TearDown to compare with.
    prefixBefore_ = FilesUnder(Prefix());
  }

  void TearDown() override {
    // Both programs are let go before the folders are listed, so that what they write on their way
    // out is counted too.
    later_.reset();
    program_.reset();
    EXPECT_EQ(FilesUnder(Prefix()), prefixBefore_) << "the program wrote into its prefix";
    EXPECT_EQ(FilesUnder(user_.filePath("home")), QStringList()) << "the program wrote into the home folder";
  }

  QProcessEnvironment Environment() const {
    // Starts empty, not from the system's environment: it holds just what the tests set.
    QProcessEnvironment environment;
    environment.insert("HOME", user_.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", user_.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", user_.filePath("runtime"));
    environment.insert("XDG_CACHE_HOME", user_.filePath("cache"));
    // The test's own folder comes first, so its xdg-open is found before one of the system; the
    // rest of the path stays for other tools.
    environment.insert("PATH", user_.filePath("bin") + ':' + qEnvironmentVariable("PATH"));
    return environment;
  }

  void WriteSettings(const QByteArray& settings) {
    QFile file(UserSettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
  }
  QString UserSettingsFile() const { return user_.filePath("config/potrina/potrina.ini"); }

  // Does not wait for the overlay, since a resident start shows none; the caller waits for what it
  // expects.
  void StartInstalled(const QStringList& arguments = {}) {
    PrepareDesktop();
    program_ = std::make_unique<Program>(Executable(), arguments, Environment());
  }

  // A later start of the installed program, run to its end; its exit code.
  int StartAgain(const QStringList& arguments) {
    later_ = std::make_unique<Program>(Executable(), arguments, Environment());
    // -1 for a start that is still running after 15 seconds, so it cannot pass for the 0 of one
    // that handed over and ended.
    if (!later_->process().waitForFinished(15000)) return -1;
    return later_->process().exitCode();
  }

  QStringList WorkingFiles() const { return FilesUnder(user_.filePath("runtime")); }

  static QTemporaryDir* stage_;
  QTemporaryDir user_;
  QStringList prefixBefore_;
  std::unique_ptr<Program> later_;
};

QTemporaryDir* Installed::stage_ = nullptr;

struct Answer {
  // An empty out or err below means that the stream must stay empty, not that its text is free.
  QStringList arguments;
  int status;
  QString out;  // the start of standard output
  QString err;  // the start of standard error
};

TEST_F(Installed, HelpVersionAndAMistakeAreAnsweredWithoutADisplayOrAFile) {
  const QString usage = QStringLiteral("Usage: potrina [--resident | --toggle] [--monitor primary|pointer|all]\n");
  const Answer answers[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, QStringLiteral("potrina " POTRINA_VERSION "\n"), ""},
      {{"--resident", "--bogus"}, 2, "", "potrina: unrecognized option '--bogus'\n" + usage},
      {{"--toggle", "--resident"}, 2, "", "potrina: --toggle and --resident exclude each other\n" + usage},
      {{"picture.png"}, 2, "", "potrina: unexpected argument 'picture.png'\n" + usage},
  };
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Laid over the system's variables, so HOME and the XDG folders are the test's; DISPLAY is taken
  // out last, so neither set can bring it back.
  environment.insert(Environment());
  environment.remove("DISPLAY");
  for (const Answer& answer : answers) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(user_.filePath("home"));
    process.start(Executable(), answer.arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString shown = answer.arguments.join(' ');
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << shown.toStdString();
    EXPECT_EQ(process.exitCode(), answer.status) << shown.toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Every string starts with an empty one, so the empty case needs a check of its own.
    EXPECT_TRUE(answer.out.isEmpty() ? out.isEmpty() : out.startsWith(answer.out)) << out.toStdString();
    EXPECT_TRUE(answer.err.isEmpty() ? err.isEmpty() : err.startsWith(answer.err)) << err.toStdString();
  }
  // The opener from SetUp is the one file there: nothing came into the settings, runtime, cache or
  // home folder.
  EXPECT_EQ(FilesUnder(user_.path()), QStringList{"bin/xdg-open"});
}

TEST_F(Installed, KeepsSettingsAndWorkingFilesInTheUsersFoldersAndOpensItsOwnHelpPage) {
  WriteSettings(kHotKeySettings + "[Pen]\nWidth=3\n");
  StartInstalled();
  WaitForTheOverlay();
  // Drops the screen number: ":0.0" gives ":0", and the file is then potrina/:0/111.BMP.
  const QString display = QString(qgetenv("DISPLAY")).section('.', 0, 0);
  // Written just after the overlay shows.
  EXPECT_TRUE(WaitUntil([&] { return !WorkingFiles().isEmpty(); }));
  EXPECT_EQ(WorkingFiles(), QStringList{"potrina/" + display + "/111.BMP"});
  // Keys go where the focus is, which the window manager hands over a moment after the mapping.
  ASSERT_TRUE(WaitUntil([&] { return InFrontWithTheFocus(); })) << "not in front with the focus";
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+s"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Exists("Potrina1.bmp"); })) << "pictures go to the current folder";

  // The help page, from the tray icon's menu (reachable while resident): exit, start, help.
  PressHotKey();
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); }));
  // Not waited for: once the overlay is hidden, the working file must already be gone.
  EXPECT_EQ(WorkingFiles(), QStringList());
  RightPressOnTheTrayIcon();
  ChooseMenuItem({"Down", "Down", "Down"});
  QFile opened(user_.filePath("opened"));
  // The shell creates the file before printf fills it, so existing is not enough.
  ASSERT_TRUE(WaitUntil([&] { return opened.exists() && opened.size() > 0; })) << "no help page opened";
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  // toLocalFile gives an empty string for anything but a file URL, so a bare path or a web address
  // fails the next check.
  const QString page = QUrl(QString::fromUtf8(opened.readAll().trimmed())).toLocalFile();
  EXPECT_EQ(page, Prefix() + "/share/potrina/potrina.html");
  EXPECT_TRUE(QFile::exists(page));

  ::kill(pid_t(program_->process().processId()), SIGTERM);
  EXPECT_EQ(WaitForExit(), 0);
  QFile settings(UserSettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QByteArray written = settings.readAll();
  // The exit must leave the user's own values in the file.
  EXPECT_TRUE(written.contains("HotKey=Alt+Q") && written.contains("Width=3")) << written.toStdString();
  EXPECT_EQ(WorkingFiles(), QStringList());
  // Potri.BMP is the snapshot saved at exit, Potrina1.bmp the picture from Ctrl+S. The outer
  // parentheses keep the macro from splitting at the comma.
  EXPECT_EQ(FilesUnder(program_->folder()), (QStringList{"Potri.BMP", "Potrina1.bmp"}));
}

TEST_F(Installed, AResidentStartShowsOnlyTheIconUntilTheHotKey) {
  // Saving before going resident is on: a start at log-in must still write nothing.
  WriteSettings(kHotKeySettings + "[Mode]\nJoutyu=1\n");
  StartInstalled({"--resident"});
  ASSERT_TRUE(TrayIcon()) << "no icon in the tray";
  // Here the wait is meant to run out: the overlay must stay unseen for a whole second after the
  // icon was found.
  EXPECT_FALSE(WaitUntil(
      [&] {
        overlay_ = x_.FindClient(kTitle);
        return overlay_ && x_.IsViewable(*overlay_);
      },
      std::chrono::seconds(1)))
      << "the overlay showed";
  EXPECT_EQ(WorkingFiles(), QStringList());
  EXPECT_EQ(FilesUnder(program_->folder()), QStringList());

  PressHotKey();
  WaitForTheOverlay();
  EXPECT_TRUE(WaitUntil([&] { return InFrontWithTheFocus(); })) << "not in front with the focus";
  EXPECT_TRUE(WaitUntil([&] { return WorkingFiles().size() == 1; }));
}

TEST_F(Installed, ToggleStartsWhenNoneRunsThenHidesAndShowsTheRunningCopy) {
  StartInstalled({"--toggle"});
  WaitForTheOverlay();

  // Exit code 0 within the time limit shows that the later start did not stay on as a second copy;
  // the overlay watched next is the first copy's.
  EXPECT_EQ(StartAgain({"--toggle"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
  EXPECT_TRUE(TrayIcon()) << "no icon in the tray";

  EXPECT_EQ(StartAgain({"--toggle"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }))
      << "not back in front with the focus";

  // A resident start leaves the running copy as it is.
  EXPECT_EQ(StartAgain({"--resident"}), 0);
  EXPECT_TRUE(x_.IsViewable(*overlay_));
  // The same window as before, neither replaced nor made anew.
  EXPECT_EQ(x_.FindClient(kTitle), overlay_);
}

}  // namespace
}  // namespace potrina::test
