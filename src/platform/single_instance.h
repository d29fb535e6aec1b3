#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

namespace potrina {

// One running copy per user and display: two would replace each other's working files and fight for
// the hot key. The first start claims a local socket named for both; a later start hands its request
// to that copy and ends. The socket lives in the abstract namespace, so a copy that died leaves nothing
// behind that could block the next start; both ends check that the other runs as the same user.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QString name = NameForThisSession(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this copy is now the running one and listens for later starts.
  bool Claim();
  enum class HandOverResult {
    Taken,        // the running copy has acted on it
    NoAnswer,     // a copy of ours is there but did not answer in time
    NobodyThere,  // it has just ended: try to claim again
    NotOurs,      // the name is held by another user's program
  };
  // Gives the request to the running copy and waits until it has acted.
  HandOverResult HandOver(const QByteArray& request);

  // The user's id and the display (an X display without its screen number: one server, one hot key).
  static QString NameFor(unsigned userId, const QString& display);
  static QString NameForThisSession();

 signals:
  // A later start's request, on the GUI thread.
  void requested(const QByteArray& request);

 private:
  void Serve();

  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace potrina
