#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/command_line.h"
#include "core/program_files.h"
#include "core/settings_file.h"
#include "platform/platform.h"
#include "ui/overlay.h"

class QSystemTrayIcon;

namespace potrina {

class EraserBlock;
class SettingsDialog;
class THookHotKey;
class TrayMenu;

// What the user did to the notification-area icon. Activated: a double click, or the one click of a
// host that sends no double click.
enum class TrayMessage { Activated, MenuRequested };

// The program's life around its windows: start-up and exit, resident mode, the notification-area icon
// with its menu, and the global hot key. It owns the overlay, and through it the eraser block; the
// overlay calls back only through OverlayOwner.
class Session : public QObject, public OverlayOwner {
  Q_OBJECT

 public:
  // The files default to this program's places: beside it, or the user's folders when it is installed.
  // The overlay is made and its start-up steps run; it is not shown yet.
  explicit Session(Platform& platform, ProgramFiles files = ProgramFilesForThisProcess());
  ~Session() override;

  Overlay& overlay() { return *overlay_; }
  EraserBlock* eraserBlock() { return overlay_->eraserBlock(); }

  // The rest of program start: the overlay shown in front, then, once its picture is on screen, the
  // eraser block made and shown.
  void Start();
  // Program start straight into resident mode, as at log-in: the icon and the hot key wait, the overlay
  // is never shown. Unlike going resident from the overlay, no snapshot is written: there is nothing on
  // the screen of ours yet, and it would replace the one kept from the last run.
  void StartResident();
  // After the overlay, whose settings give its size.
  EraserBlock& CreateEraserBlock();

  // Start-up steps of the overlay: settings, place, pen fixes, first capture, initial screen, icon. The
  // icon comes once the overlay's first picture is on screen (or at once when it starts resident).
  void FormCreate();
  // Exit steps: settings written, last snapshot, then block closed, icon removed, working files deleted.
  // A step that fails asks whether to exit anyway; false when the user chose to stay, with everything
  // as it was.
  bool FormCloseQuery() override;
  // A termination signal: every exit step, asking nobody; a failure is told on stderr and the rest go
  // on. The exit status: 0, or 1 when a step failed.
  int Terminate();
  void OverlayClosed() override;
  // What the picture did not wait for: the icon, and at program start the block.
  void FirstFrameShown() override;
  // Go resident from the menu: overlay and block hidden, icon shown. Where no notification area shows
  // the icon, a box first tells how to come back, or, without a hot key either, asks.
  void N4Click() override;
  // The same steps, from the hot key: the user has a way back in hand.
  void GoResident();
  // Come back: a fresh picture of the desktop, the overlay in front again, no icon.
  void N5Click();
  // Exit from the icon's menu.
  void N7Click();
  // The settings from the icon's menu: the overlay stays hidden, the new values show when it comes back.
  void N9Click();
  // Made, run modally and gone again; the hot key rests while it is open.
  void RunSettingsDialog() override;
  // The dialog's values into the overlay's state and canvas font, and its hot key registered at once.
  void ApplySettings(const SettingsDialog& Form3);
  // The help page, with the desktop's handler.
  void Help1Click();
  // What the user did to the icon. While a dialog of ours is open it comes to the front instead: the
  // overlay shown over it would wait for it, unseen.
  void WMTrayNotify(TrayMessage message);
  // The hot key switches between resident mode and the overlay; while a dialog of ours is open it
  // brings the dialog to the front, as a grab would freeze the dialog into the picture.
  void HookHotKey1HotKey(int Index);
  // A later start of the program handed over to this one: back from resident mode, else as it is (a
  // dialog of ours in front while one is open).
  void AnotherStart();
  // A later start handed over what it was started for: a plain start is AnotherStart, a toggle is
  // the hot key, and a resident start leaves this copy as it is; so does a request it does not know.
  void LaterStart(const QByteArray& request);

  // Whether a notification area shows the icon: the toolkit's answer, unless a test says otherwise.
  void SetTrayAvailability(std::function<bool()> available) { trayAvailable_ = std::move(available); }

  void AddTrayIcon();
  void RemoveTrayIcon();
  bool TrayIconShown() const;

  void LoadSettings();
  void SaveSettings();

 signals:
  // The overlay has closed after the exit steps: the program ends.
  void ended();

 private:
  // The dialog of ours the program waits for, if any, in front; false when there is none.
  bool DialogToFront();
  // The hot key of the settings under index 1; remembers whether the display gave it.
  void RegisterHotKey(TShortCut shortCut);
  // What a failed exit step does: asks the user (false: stay), or is told and passed over.
  using ExitStepFailed = std::function<bool(const QString& message)>;
  bool RunExitSteps(const ExitStepFailed& failed);

  // The monitor to cover, from the run's choice or the settings.
  void FollowMonitorSetting();
  // Started where the display had no monitor: the first one that appears is covered, as at start.
  void CoverAppearedMonitor();
  void TellNoMonitor();
  Platform& platform_;
  ProgramFiles files_;
  std::unique_ptr<Overlay> overlay_;
  TrayMenu* popupMenu2_ = nullptr;
  THookHotKey* hookHotKey1_ = nullptr;
  QSystemTrayIcon* trayIcon_ = nullptr;
  // What the load left of the file as it was, for the save at exit.
  SettingsReading settingsReading_;
  std::function<bool()> trayAvailable_;
  bool hotKeyHeld_ = false;
  // Owed once the first picture is on screen; any showing or hiding of the icon before settles it.
  bool trayIconOwed_ = false;
  bool eraserBlockOwed_ = false;
  bool monitorAwaited_ = false;
};

}  // namespace potrina
