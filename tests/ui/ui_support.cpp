/*
 * Feeds widgets synthetic pointer input, builds and compares test images, and replaces
 * process-wide state for a test's duration. The pointer helpers go through Send, which delivers
 * synchronously, so a handler has run by the time the call returns. The two classes change global
 * state on construction and reset it on destruction. SettingsFileHere resolves against the current
 * folder at the moment of the call, so a TemporaryCurrentFolder has to exist before it or
 * FilesHere is used.
 */
#include "ui_support.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>

#include "fake_screen.h"
#include "ui/error_box.h"

namespace potrina::test {
namespace {

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers modifiers) {
  // The point is in the widget's own coordinates; the global one follows from where the widget is
  // now.
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, modifiers);
  QApplication::sendEvent(w, &event);
}

}  // namespace

void Press(QWidget* w, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers) {
  Send(w, QEvent::MouseButtonPress, p, button, held, modifiers);
}

void DoubleClickPress(QWidget* w, QPoint p, Qt::MouseButton button) {
  Send(w, QEvent::MouseButtonDblClick, p, button, button, Qt::NoModifier);
}

void Move(QWidget* w, QPoint p, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  Send(w, QEvent::MouseMove, p, Qt::NoButton, held, modifiers);
}

void Release(QWidget* w, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers) {
  Send(w, QEvent::MouseButtonRelease, p, button, held, modifiers);
}

void LeftDrag(QWidget* w, std::initializer_list<QPoint> points) {
  // Needs at least one point; a single one gives a press and release with no move between.
  const QPoint* p = points.begin();
  Press(w, *p, Qt::LeftButton, Qt::LeftButton);
  for (++p; p != points.end(); ++p) Move(w, *p, Qt::LeftButton);
  Release(w, *(points.end() - 1), Qt::LeftButton, Qt::NoButton);
}

bool SameFont(const TFont& a, const TFont& b) {
  return a.Name == b.Name && a.Size == b.Size && a.Style == b.Style && a.Pitch == b.Pitch &&
         a.Color == b.Color;
}

QString Reason(int err) {
  return QString::fromLocal8Bit(std::strerror(err));
}

int CountDifferences(const QImage& a, const QImage& b) {
  // Neither 0, for equal images, nor a positive count of differing pixels.
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

bool OnNoScreen(const QWidget* window) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(window->geometry())) return false;
  return true;
}

// The same size and seed give the same picture. With seed 8, pixel (1, 2) is red 7 + 8 = 15, green
// 10 + 24 = 34, blue 3 + 22 = 25; the seed never shifts blue.
QImage PatternDesktop(QSize size, int seed) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 5 + seed * 3) & 0xFF, (x * 3 + y * 11) & 0xFF));
  return image;
}

TemporaryCurrentFolder::TemporaryCurrentFolder() : previous_(QDir::currentPath()) {
  QTemporaryDir folder;
  // Otherwise the local object would delete the folder when this constructor ends.
  folder.setAutoRemove(false);
  path_ = folder.path();
  QDir::setCurrent(path_);
}

TemporaryCurrentFolder::~TemporaryCurrentFolder() {
  // Leave the folder first: some systems refuse to remove a current folder.
  QDir::setCurrent(previous_);
  QDir(path_).removeRecursively();
}

QString TemporaryCurrentFolder::path() const {
  return path_;
}

ErrorBoxRecorder::ErrorBoxRecorder() {
  SetErrorBoxPresenter([this](const QString& text) { shown_.append(text); });
  // Reads sayYes at each question, so a test can change the answer midway.
  SetQuestionPresenter([this](const QString& text) {
    asked_.append(text);
    return sayYes;
  });
}

ErrorBoxRecorder::~ErrorBoxRecorder() {
  // The presenters hold this object's address, so they must go with it. They become empty, not
  // what was set before, so recorders don't nest.
  SetErrorBoxPresenter({});
  SetQuestionPresenter({});
}

}  // namespace potrina::test

namespace potrina::test {

QString SettingsFileHere() {
  return QDir::current().filePath(QStringLiteral("potrina.ini"));
}

ProgramFiles FilesHere() {
  return {.settingsFile = SettingsFileHere(),
          .workingFiles = {},
          .helpPage = ProgramFilesForThisProcess().helpPage};
}

}  // namespace potrina::test
