#include "ui/session.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "core/atomic_file.h"
#include "core/messages.h"
#include "core/settings_file.h"
#include "core/shortcut_text.h"
#include "ui/apply_settings.h"
#include "ui/bring_to_front.h"
#include "ui/desktop_open.h"
#include "ui/eraser_block.h"
#include "ui/error_box.h"
#include "ui/hook_hot_key.h"
#include "ui/screen_watch.h"
#include "ui/settings_dialog.h"
#include "ui/settings_various_page.h"
#include "ui/tray_menu.h"

namespace potrina {
namespace {

constexpr int kFirstFrameAtLatest = 2000;  // ms

}  // namespace

Session::Session(Platform& platform, ProgramFiles files)
    : platform_(platform),
      files_(std::move(files)),
      overlay_(std::make_unique<Overlay>(platform, this)),
      trayAvailable_([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
  overlay_->workingFiles = files_.workingFiles;
  PrepareWorkingFolder(files_.workingFiles);
  // Where the desktop shows the menu itself, it opens whatever our windows do: an item then finds a
  // dialog of ours open as the icon would, and brings it to the front instead.
  const auto unlessADialogIsOpen = [this](void (Session::*item)()) {
    return [this, item] {
      if (!DialogToFront()) (this->*item)();
    };
  };
  TrayMenu::Handlers trayHandlers;
  trayHandlers.exit = unlessADialogIsOpen(&Session::N7Click);
  trayHandlers.start = unlessADialogIsOpen(&Session::N5Click);
  trayHandlers.help = unlessADialogIsOpen(&Session::Help1Click);
  trayHandlers.settings = unlessADialogIsOpen(&Session::N9Click);
  popupMenu2_ = new TrayMenu(overlay_.get(), std::move(trayHandlers));
  hookHotKey1_ = new THookHotKey(overlay_.get(), *platform.hotKeys);
  hookHotKey1_->OnHotKey = [this](THookHotKey*, int index) { HookHotKey1HotKey(index); };

  Guarded([this] { FormCreate(); });
  WatchScreens(*this, [this] { Guarded([this] { CoverAppearedMonitor(); }); });
  // What a run killed while writing left behind, where this one writes.
  RemoveStaleTemporaries(files_.workingFiles.folder);
  RemoveStaleTemporaries(QFileInfo(files_.settingsFile).path());
  if (!overlay_->state.FSavePath.isEmpty()) RemoveStaleTemporaries(overlay_->state.FSavePath);
}

Session::~Session() = default;

void Session::Start() {
  eraserBlockOwed_ = true;
  if (monitorAwaited_) {
    TellNoMonitor();
    return;
  }
  overlay_->ShowInFront();
  // A display that never shows the overlay still gets the way back and the block, a moment later.
  QTimer::singleShot(kFirstFrameAtLatest, this, [this] { FirstFrameShown(); });
}

void Session::FirstFrameShown() {
  if (std::exchange(trayIconOwed_, false)) AddTrayIcon();
  if (std::exchange(eraserBlockOwed_, false)) {
    EraserBlock& block = CreateEraserBlock();
    // Gone resident meanwhile, it waits hidden for the return, as it would have.
    if (overlay_->isVisible()) {
      block.show();
      // Above the overlay, even where the manager raised the overlay after the block was mapped.
      block.raise();
    }
  }
}

void Session::StartResident() {
  // The return grabs whatever monitor there is then.
  monitorAwaited_ = false;
  CreateEraserBlock();
  // Resident means no working files: the return grabs the desktop afresh.
  overlay_->DeleteWorkingFiles();
  overlay_->GoAway();
  // Again, in case start-up stopped before it: without a hot key the icon is the only way back.
  AddTrayIcon();
}

EraserBlock& Session::CreateEraserBlock() {
  const OverlayState& state = overlay_->state;
  // Its parent, the overlay, owns it; a new one replaces the old.
  delete overlay_->eraserBlock();
  auto* block = new EraserBlock(*overlay_, *overlay_, QSize(state.FEraserWidth, state.FEraserHeight));
  overlay_->AttachEraserBlock(block);
  return *block;
}

void Session::FormCreate() {
  Overlay& o = *overlay_;
  o.SetCursor(crCross);
  // A file that cannot be read to its end is reported, and start-up goes on with what it gave.
  Guarded([this] { LoadSettings(); });
  FollowMonitorSetting();
  o.FollowScreens(true);
  o.StartFresh();
  settingsReading_.TakeStartValues(o.state, o.canvas.Font);
  // Nothing to grab, nowhere to show: the first monitor that appears is covered.
  if (o.Mapping().DeviceGeometry().isEmpty()) {
    monitorAwaited_ = true;
    trayIconOwed_ = true;
    return;
  }
  // Not shown yet: this is the bare desktop.
  o.CaptureBackground();
  o.KeepInitialScreen();
  // Its making and the tray's answer would hold up the first picture.
  trayIconOwed_ = true;
}

void Session::CoverAppearedMonitor() {
  if (!monitorAwaited_) return;
  overlay_->FollowScreens(true);
  if (overlay_->Mapping().DeviceGeometry().isEmpty()) return;
  monitorAwaited_ = false;
  // The notice of no monitor no longer holds, and would be in the picture.
  if (QWidget* notice = QApplication::activeModalWidget()) notice->close();
  overlay_->CaptureBackground();
  overlay_->KeepInitialScreen();
  Start();
}

void Session::TellNoMonitor() {
  // From the event loop: a later start is answered first, and a termination signal still ends the
  // program in order.
  QTimer::singleShot(0, this, [] { ShowErrorBox(msg::NoMonitor()); });
}

void Session::LoadSettings() {
  potrina::LoadSettings(
      overlay_->state, overlay_->canvas.Font, TIniFile(files_.settingsFile),
      [this](TShortCut shortCut) { RegisterHotKey(shortCut); }, &settingsReading_);
}

void Session::SaveSettings() {
  TIniFile ini(files_.settingsFile);
  potrina::SaveSettings(overlay_->state, overlay_->canvas.Font, ini, settingsReading_);
}

bool Session::FormCloseQuery() {
  return RunExitSteps(AskToExitAnyway);
}

int Session::Terminate() {
  int status = 0;
  RunExitSteps([&status](const QString& message) {
    std::fprintf(stderr, "potrina: %s\n", message.toLocal8Bit().constData());
    status = 1;
    return true;
  });
  return status;
}

// What can fail comes first; what follows cannot, and cannot be undone.
bool Session::RunExitSteps(const ExitStepFailed& failed) {
  const auto step = [&failed](auto&& run) {
    const std::optional<QString> failure = FailureOf(run);
    return !failure || failed(*failure);
  };
  // A picture the user saved just before is as much theirs as the snapshot.
  if (!step([this] { overlay_->FinishPictures(); })) return false;
  if (!step([this] { SaveSettings(); })) return false;
  if (overlay_->state.FSaveOnExit && !step([this] { overlay_->SaveScreenSnapshot(); })) return false;
  if (EraserBlock* block = overlay_->eraserBlock()) block->close();
  RemoveTrayIcon();
  overlay_->DeleteWorkingFiles();
  RemoveWorkingFolder(files_.workingFiles);
  return true;
}

void Session::OverlayClosed() {
  emit ended();
}

void Session::RegisterHotKey(TShortCut shortCut) {
  hotKeyHeld_ = hookHotKey1_->RegisterShortCut(1, shortCut);
}

void Session::N4Click() {
  // Without a notification area the icon is no way back.
  if (!trayAvailable_()) {
    if (hotKeyHeld_)
      ShowNoticeBox(msg::NoTrayComeBackBy(ShortCutToText(HotKeyFromText(overlay_->state.FHotKeyText))));
    else if (platform_.hotKeys->BoundByDesktop())
      ShowNoticeBox(msg::NoTrayComeBackByToggle());
    else if (!AskYesNo(msg::NoTrayNoWayBack()))
      return;
  }
  GoResident();
}

void Session::GoResident() {
  Overlay& o = *overlay_;
  // Still on screen: the snapshot shows the annotations, and the block where it is in sight. First,
  // as it may fail, and then the program stays as it was, working files included. So may a picture
  // saved just before, still being written.
  o.FinishPictures();
  if (o.state.FSaveOnResident) o.SaveScreenSnapshot();
  o.DeleteWorkingFiles();
  o.GoAway();
  AddTrayIcon();
}

void Session::N5Click() {
  Overlay& o = *overlay_;
  o.DeleteWorkingFiles();
  // Hidden when resident, so this is the desktop as it is now; shown, the overlay is in it.
  o.CaptureBackground();
  o.DrawBackground();
  RemoveTrayIcon();
  o.ComeBack();
  o.ReadyToDraw();
  o.KeepInitialScreen();
}

void Session::N7Click() {
  const bool iconShown = TrayIconShown();
  RemoveTrayIcon();
  // Staying, the program is where the user left it: resident, the icon is the way back.
  if (!overlay_->close() && iconShown) AddTrayIcon();
}

void Session::N9Click() {
  RunSettingsDialog();
  // Resident, nothing more. Shown (the icon reached on another monitor), the overlay takes the focus back.
  if (overlay_->isVisible()) overlay_->BringToFront();
}

void Session::RunSettingsDialog() {
  SettingsDialog::Actions actions;
  actions.suspendHotKey = [this] { hookHotKey1_->UnregisterShortCut(1); };
  actions.restoreHotKey = [this] { RegisterHotKey(HotKeyFromText(overlay_->state.FHotKeyText)); };
  actions.apply = [this](const SettingsDialog& Form3) { ApplySettings(Form3); };
  actions.resizeEraserBlock = [this](QSize size) {
    if (EraserBlock* block = overlay_->eraserBlock()) block->TakeNormalSize(size);
  };
  actions.help = [this] { Help1Click(); };
  actions.hotKeysByDesktop = platform_.hotKeys->BoundByDesktop();
  if (platform_.monitor != MonitorChoiceOfSetting(overlay_->state.FMonitorText))
    actions.monitorInEffect = platform_.monitor;
  const MonitorChoice before = platform_.monitor;
  SettingsDialog Form3(overlay_->state, overlay_->canvas.Font, std::move(actions));
  Form3.exec();
  // Once the dialog is out of the picture.
  if (platform_.monitor != before) overlay_->CoverChosenMonitor();
}

void Session::ApplySettings(const SettingsDialog& Form3) {
  potrina::ApplySettings(Form3, overlay_->state, overlay_->canvas.Font,
                         [this](TShortCut shortCut) { RegisterHotKey(shortCut); });
  // The user's choice ends the run's.
  if (Form3.variousPage().MonitorChanged()) platform_.monitorForRun.reset();
  FollowMonitorSetting();
}

void Session::FollowMonitorSetting() {
  platform_.monitor = platform_.monitorForRun.value_or(MonitorChoiceOfSetting(overlay_->state.FMonitorText));
}

void Session::Help1Click() {
  // Where nothing opens it, the box says where it is.
  const QString page = files_.helpPage;
  OpenWithDesktop(page, this, [page] { ShowErrorBox(msg::CannotOpenHelp(page)); });
}

bool Session::DialogToFront() {
  // Every dialog of ours runs modally: the text and settings dialogs, their pickers, a box.
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog) return false;
  BringToFront(*dialog, *platform_.windows);
  return true;
}

void Session::WMTrayNotify(TrayMessage message) {
  if (DialogToFront()) return;
  const QPoint pointer = QCursor::pos();
  if (message == TrayMessage::Activated)
    N5Click();
  else if (message == TrayMessage::MenuRequested)
    popupMenu2_->popup(pointer);
}

void Session::HookHotKey1HotKey(int) {
  if (DialogToFront()) return;
  if (monitorAwaited_) return TellNoMonitor();
  if (overlay_->WindowState == wsMinimized)
    N5Click();
  else
    GoResident();
}

void Session::AnotherStart() {
  if (DialogToFront()) return;
  if (monitorAwaited_) return TellNoMonitor();
  if (overlay_->WindowState == wsMinimized) {
    N5Click();
    return;
  }
  overlay_->ShowInFront();
}

void Session::LaterStart(const QByteArray& request) {
  const std::optional<StartMode> mode = StartModeFromRequest(request);
  if (!mode) return;
  if (const std::optional<MonitorChoice> monitor = MonitorFromRequest(request)) {
    platform_.monitorForRun = monitor;
    FollowMonitorSetting();
  }
  switch (*mode) {
    case StartMode::Normal:
      AnotherStart();
      break;
    case StartMode::Toggle:
      HookHotKey1HotKey(1);
      break;
    case StartMode::Resident:
      break;
  }
}

void Session::AddTrayIcon() {
  trayIconOwed_ = false;
  if (TrayIconShown()) return;
  if (!trayIcon_) {
    trayIcon_ = new QSystemTrayIcon(overlay_->windowIcon(), overlay_.get());
    trayIcon_->setObjectName(QStringLiteral("TrayIcon"));
    // Exported with the icon (DBusMenu): such a host shows it as a menu, never as a window of its own.
    if (platform_.capabilities.trayIsStatusNotifier) trayIcon_->setContextMenu(popupMenu2_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // A StatusNotifierItem host sends one activation and never a double click.
      const bool comeBack =
          reason == QSystemTrayIcon::DoubleClick ||
          (reason == QSystemTrayIcon::Trigger && platform_.capabilities.trayIsStatusNotifier);
      if (comeBack) Guarded([this] { WMTrayNotify(TrayMessage::Activated); });
      if (reason == QSystemTrayIcon::Context && !trayIcon_->contextMenu())
        Guarded([this] { WMTrayNotify(TrayMessage::MenuRequested); });
    });
  }
  trayIcon_->setToolTip(AppTitle());
  trayIcon_->show();
}

void Session::RemoveTrayIcon() {
  trayIconOwed_ = false;
  if (trayIcon_) trayIcon_->hide();
}

bool Session::TrayIconShown() const {
  return trayIcon_ && trayIcon_->isVisible();
}

}  // namespace potrina
