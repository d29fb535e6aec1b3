#include "ui/desktop_open.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace potrina {

void OpenWithDesktop(const QString& path, QObject* context, std::function<void()> failed) {
  const QUrl url = QUrl::fromLocalFile(path);
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    // Told from the event loop, as xdg-open's failure is.
    if (!QDesktopServices::openUrl(url)) QTimer::singleShot(0, context, std::move(failed));
    return;
  }
  // No parent: the program's end must not kill an xdg-open that waits for the browser it started.
  auto* opener = new QProcess;
  opener->setProgram(xdgOpen);
  // The address as Qt hands it over.
  opener->setArguments({QString::fromLatin1(url.toEncoded())});
  opener->setStandardInputFile(QProcess::nullDevice());
  // What it says goes where the program's own messages go.
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(opener, &QProcess::finished, context,
                   [failed](int exitCode, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || exitCode != 0) failed();
                   });
  QObject::connect(opener, &QProcess::errorOccurred, context, [failed](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) failed();
  });
  QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) opener->deleteLater();
  });
  opener->start();
}

}  // namespace potrina
