#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace potrina {

// sway's own socket (SWAYSOCK): where sway runs, the one way to hand the keys to a window mapped over a
// full-screen one. sway gives such a window no focus when it maps, and only marks it urgent when it asks.
class SwayIpc {
 public:
  // Connected to the session's sway; nothing where none runs.
  static std::optional<SwayIpc> Connect();
  SwayIpc(SwayIpc&& other) noexcept;
  SwayIpc& operator=(SwayIpc&&) = delete;
  ~SwayIpc();

  // The window tree (sway's get_tree); empty where the answer did not come.
  QJsonObject Tree();
  // The output sway has focused, where it puts a new window; empty where it did not answer.
  QString FocusedOutput();
  // Runs a command (sway's run_command); whether sway did.
  bool Command(const QByteArray& command);

 private:
  explicit SwayIpc(int socket) : socket_(socket) {}
  std::optional<QByteArray> Request(quint32 type, const QByteArray& payload);

  int socket_;
};

// The newest window of this process that is not full screen, as sway's container: its id, and whether it
// has the focus. Nothing where there is none yet (sway has not mapped it).
struct SwayWindow {
  qint64 id = 0;
  bool focused = false;
};
std::optional<SwayWindow> NewestOtherWindow(const QJsonObject& tree, qint64 pid);

}  // namespace potrina
