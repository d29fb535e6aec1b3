/*
 * Funnels the screen signals into one zero-interval timer, whose timeout makes the call.
 */
#include "ui/screen_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace potrina {

void WatchScreens(QObject& context, std::function<void()> changed) {
  auto* settle = new QTimer(&context);
  settle->setSingleShot(true);
  settle->setInterval(0);
  QObject::connect(settle, &QTimer::timeout, &context, std::move(changed));
  // Starting a pending timer restarts it, so further reports before the timeout add no second
  // call.
  const auto report = [settle] { settle->start(); };
  const auto watch = [&context, report](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, &context, report);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &context, [watch, report](QScreen* screen) {
    // The loop above reached only the screens present at the call; a later one needs its own
    // geometry connection.
    watch(screen);
    report();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &context, report);
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &context, report);
}

}  // namespace potrina
