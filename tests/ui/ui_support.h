#pragma once

#include <QApplication>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <Qt>
#include <functional>

#include "core/canvas.h"
#include "core/program_files.h"

class QWidget;

namespace potrina::test {

// Sends one pointer event with exactly the buttons and modifiers given, as the window system would.
void Press(QWidget* w, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClickPress(QWidget* w, QPoint p, Qt::MouseButton button);
void Move(QWidget* w, QPoint p, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Release(QWidget* w, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A plain left drag through the points.
void LeftDrag(QWidget* w, std::initializer_list<QPoint> points);

// Acts on a dialog of this class once it runs modally, as a user would.
template <class Dialog>
void WhenModalOpens(std::function<void(Dialog*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start();
}

int CountDifferences(const QImage& a, const QImage& b);

// The system's reason for an errno value as an error box shows it below its sentence: the C library's
// text, in the locale's language.
QString Reason(int err);

inline constexpr TColor kLime = 0x0000FF00;
// Every attribute the dialogs show and keep.
bool SameFont(const TFont& a, const TFont& b);

// The window overlaps none of the screens, whatever their arrangement.
bool OnNoScreen(const QWidget* window);

// A fresh current folder for the working files, left again with the object.
class TemporaryCurrentFolder {
 public:
  TemporaryCurrentFolder();
  ~TemporaryCurrentFolder();
  QString path() const;

 private:
  QString previous_;
  QString path_;
};

// A settings file in the current folder, so no test reads or writes one beside the test program.
QString SettingsFileHere();
// The session's files in the current folder; the help page is the one a build opens.
ProgramFiles FilesHere();

// Records what the error and notice boxes would show, and answers every question as told (いいえ unless
// told otherwise, as a blind Enter would).
class ErrorBoxRecorder {
 public:
  ErrorBoxRecorder();
  ~ErrorBoxRecorder();
  const QStringList& shown() const { return shown_; }
  const QStringList& asked() const { return asked_; }

  bool sayYes = false;

 private:
  QStringList shown_;
  QStringList asked_;
};

}  // namespace potrina::test
