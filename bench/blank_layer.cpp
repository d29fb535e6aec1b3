// The least a drawing layer over the desktop costs with Qt: a frameless window above the others over the
// primary screen (full screen on Wayland), painted one colour (the first argument, #RRGGBB), grabbing
// nothing. The start-up bench measures it beside the program as the floor its own start-up can get down to.
#include <QApplication>
#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class Layer final : public QWidget {
 public:
  explicit Layer(QColor colour)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), colour_(colour) {
    // As the program's overlay does: every pixel is painted here, none cleared by Qt first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { QPainter(this).fillRect(event->rect(), colour_); }

 private:
  QColor colour_;
};

}  // namespace

int main(int argc, char* argv[]) {
  // On the desktop's own platform, as the program picks it.
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  qputenv("QT_QPA_PLATFORM", wayland ? "wayland" : "xcb");
  if (wayland) qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  QApplication app(argc, argv);
  const QColor colour(argc > 1 ? QString::fromLatin1(argv[1]) : QString());
  if (!colour.isValid()) {
    std::fprintf(stderr, "usage: blank_layer #RRGGBB\n");
    return 2;
  }
  // TERM ends it at once, with the status 0 the bench takes for a clean end.
  std::signal(SIGTERM, [](int) { std::_Exit(0); });
  Layer layer(colour);
  if (QScreen* screen = QGuiApplication::primaryScreen()) layer.setGeometry(screen->geometry());
  if (wayland)
    layer.showFullScreen();
  else
    layer.show();
  return QApplication::exec();
}
