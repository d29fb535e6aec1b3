/*
 * Drives a KWin session for the tests and reads back what it shows. Pointer and key requests go
 * over a Wayland connection of its own, each followed by a round trip, while shots and backgrounds
 * pass through child processes and PNG files in a temporary folder. Questions about windows go out
 * over D-Bus as a script, whose answer is read from a log file. The constructor cannot report
 * failure, so the factory at the end checks that the fake input was bound.
 */
#include <wayland-client.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string_view>
#include <thread>

#include "../e2e/program.h"
#include "desktops.h"
#include "fake-input-client-protocol.h"

namespace potrina::test {
namespace {

// Here data is the address of fake_, so a match lands straight in the object. The version bound is
// the lower of the offered one and 4 (offered 5 binds 4, offered 2 binds 2), as binding above the
// offer is a protocol error.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  if (std::string_view(interface) == org_kde_kwin_fake_input_interface.name)
    *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
        registry, name, &org_kde_kwin_fake_input_interface, std::min<std::uint32_t>(version, 4)));
}
// Empty but needed: libwayland calls through this slot when a global goes away.
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kListener{&Global, &GlobalRemove};

// KWin in a session of scripts/ksession: spectacle for its own shots, swaybg for the background, its
// fake input (granted to this executable by the session) for the pointer and keys, and a KWin script for
// its window list, printed into KWin's log.
class KWinDesktop final : public Desktop {
 public:
  // A null name takes the display from the environment. If connecting fails, both pointers stay
  // null, which the destructor and the input methods check.
  KWinDesktop() : display_(wl_display_connect(nullptr)) {
    if (!display_) return;
    wl_registry* registry = wl_display_get_registry(display_);
    wl_registry_add_listener(registry, &kListener, &fake_);
    // Global runs during this round trip; before it, fake_ is still null. The bound object
    // outlives the registry.
    wl_display_roundtrip(display_);
    wl_registry_destroy(registry);
    if (fake_) org_kde_kwin_fake_input_authenticate(fake_, "desktop_e2e_tests", "end-to-end tests");
    wl_display_roundtrip(display_);
  }
  ~KWinDesktop() override {
    // The swaybg processes go first, then the proxy, which must be destroyed before the connection
    // it belongs to.
    Stop(previousBackground_);
    Stop(background_);
    if (fake_) org_kde_kwin_fake_input_destroy(fake_);
    if (display_) wl_display_disconnect(display_);
  }

  QString Name() const override { return QStringLiteral("KWin"); }

  QImage OwnShot() override {
    const QString file = folder_.filePath(QStringLiteral("own.png"));
    // The name is the same for each shot, so a leftover file could pass for a new one if nothing
    // was written.
    QFile::remove(file);
    if (RunTool("spectacle", {"--background", "--nonotify", "--output", file}) != 0) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }

  QRect StillArea(const QSize& screen) const override { return QRect(QPoint(), screen); }

  bool ShowBackground(const QImage& picture) override {
    const QString file = folder_.filePath(QStringLiteral("background-%1.png").arg(++backgrounds_));
    if (!picture.save(file)) return false;
    // The new one is mapped above the one before, which goes once the new one is seen.
    Stop(previousBackground_);
    // The move empties background_. If the new process fails to start, the old one stays up until
    // the next call or the destructor.
    previousBackground_ = std::move(background_);
    background_ = std::make_unique<QProcess>();
    background_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    background_->start(QStringLiteral("swaybg"), {"-i", file, "-m", "stretch"});
    if (!background_->waitForStarted()) return false;
    // A failed shot is a null image, which differs from the picture and so counts as not shown
    // yet.
    const bool shown = WaitUntil([&] { return OwnShot() == picture; }, std::chrono::seconds(20));
    Stop(previousBackground_);
    return shown;
  }

  // The fields are caption, full screen, active and pid, as text. value() gives an empty string
  // for a missing one, so a short line never matches.
  bool OverlayShown() override {
    for (const QStringList& window : Windows())
      if (window.value(0) == QStringLiteral("ポトリナ") && window.value(1) == QStringLiteral("true") &&
          window.value(2) == QStringLiteral("true"))
        return true;
    return false;
  }

  bool BoxInFront(qint64 pid) override {
    for (const QStringList& window : Windows())
      if (window.value(1) == QStringLiteral("false") && window.value(2) == QStringLiteral("true") &&
          window.value(3) == QString::number(pid))
        return true;
    return false;
  }

  // KWin reads entries through KDE's service cache, and looks at it again only 1.5 s after its last look.
  bool ReadInstalledEntries(const QString&) override {
    if (RunTool(QStringLiteral("kbuildsycoca5"), {}) != 0) return false;
    // 100 ms more than the wait KWin needs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    return true;
  }

  bool MovePointer(const QPoint& position) override {
    if (!fake_) return false;
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_, wl_fixed_from_int(position.x()),
                                                    wl_fixed_from_int(position.y()));
    // A negative result means the connection failed; otherwise the compositor has handled the
    // request, though its clients may not have seen the event yet.
    return wl_display_roundtrip(display_) >= 0;
  }

  bool Button(int button, bool down) override {
    if (!fake_) return false;
    org_kde_kwin_fake_input_button(fake_, std::uint32_t(button),
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    return wl_display_roundtrip(display_) >= 0;
  }

  bool Key(int key, bool down) override {
    if (!fake_) return false;
    org_kde_kwin_fake_input_keyboard_key(
        fake_, std::uint32_t(key), down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return wl_display_roundtrip(display_) >= 0;
  }

  bool ok() const { return fake_ != nullptr; }

 private:
  // KWin's windows now: caption, full screen, active; through a script of the test's own, whose lines
  // KWin prints into its log behind a mark of this call.
  QList<QStringList> Windows() {
    // The third call in process 812 gets "windows812x3". The counter keeps earlier calls' lines in
    // the same log from matching, and the mark is also the name the script is unloaded by.
    const QString mark =
        QStringLiteral("windows%1x%2").arg(QCoreApplication::applicationPid()).arg(++scripts_);
    const QString script = folder_.filePath(mark + QStringLiteral(".js"));
    {
      // The inner block closes the file, so its text is on disk before KWin is asked to load it.
      QFile file(script);
      if (!file.open(QIODevice::WriteOnly)) return {};
      file.write(QStringLiteral(
                     "var cs = workspace.clientList();\n"
                     "for (var i = 0; i < cs.length; i++)\n"
                     "  print('%1\\t' + cs[i].caption + '\\t' + cs[i].fullScreen + '\\t' + cs[i].active +"
                     " '\\t' + cs[i].pid);\n"
                     "print('%1\\tend');\n")
                     .arg(mark)
                     .toUtf8());
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage load =
        QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript");
    load << script << mark;
    const QDBusMessage loaded = bus.call(load, QDBus::Block, 5000);
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty()) return {};
    // The number names the script's D-Bus object: 7 is run at /7.
    const int id = loaded.arguments().front().toInt();
    bus.call(QDBusMessage::createMethodCall("org.kde.KWin", QStringLiteral("/%1").arg(id),
                                            "org.kde.kwin.Script", "run"),
             QDBus::Block, 5000);
    QList<QStringList> windows;
    const QString log = qEnvironmentVariable("KSESSION_KWIN_LOG");
    WaitUntil(
        [&] {
          // Each try reads the log from its start, so rows from an unfinished try would otherwise
          // appear twice. Without an end line within 5 s, the rows found so far are returned.
          windows.clear();
          QFile file(log);
          if (!file.open(QIODevice::ReadOnly)) return false;
          for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            // The mark may follow a prefix of the log's. The tab keeps "windows812x1" from
            // matching "windows812x12".
            const qsizetype at = line.indexOf(mark + u'\t');
            if (at < 0) continue;
            QStringList fields = line.mid(at + mark.size() + 1).split(u'\t');
            if (fields.value(0) == QStringLiteral("end")) return true;
            windows.append(fields);
          }
          return false;
        },
        std::chrono::seconds(5));
    QDBusMessage unload = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                         "org.kde.kwin.Scripting", "unloadScript");
    unload << mark;
    bus.call(unload, QDBus::Block, 5000);
    QFile::remove(script);
    return windows;
  }

  // Null is allowed, and the caller's pointer is null afterwards. A process still running after 2
  // s is killed by QProcess's destructor.
  static void Stop(std::unique_ptr<QProcess>& process) {
    if (!process) return;
    process->terminate();
    process->waitForFinished(2000);
    process.reset();
  }

  wl_display* display_ = nullptr;
  org_kde_kwin_fake_input* fake_ = nullptr;
  QTemporaryDir folder_;
  std::unique_ptr<QProcess> background_;
  std::unique_ptr<QProcess> previousBackground_;
  int backgrounds_ = 0;
  int scripts_ = 0;
};

}  // namespace

std::unique_ptr<Desktop> MakeKWinDesktop() {
  auto desktop = std::make_unique<KWinDesktop>();
  if (!desktop->ok()) {
    std::fprintf(stderr, "KWin offers this program no fake input (scripts/ksession --fake-input)\n");
    return nullptr;
  }
  return desktop;
}

}  // namespace potrina::test
