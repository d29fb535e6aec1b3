#pragma once

#include <QObject>

class QSocketNotifier;

namespace potrina {

// SIGTERM, SIGINT and SIGHUP, the Linux form of log-off and shutdown, arrive as a Qt signal on the GUI
// thread instead of ending the process on the spot; only the first one is passed on.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void requested(int signalNumber);

 private:
  QSocketNotifier* notifier_ = nullptr;
  bool requested_ = false;
};

}  // namespace potrina
