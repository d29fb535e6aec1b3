#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "core/atomic_file.h"

#include "core/overlay_state.h"
#include "core/screen.h"

namespace potrina {

inline const QString kLatestCaptureFile = QStringLiteral("123.BMP");
inline const QString kInitialScreenFile = QStringLiteral("111.BMP");

// Where the latest background capture and the screen as it was at start lie: the current folder, or a
// folder of their own.
struct WorkingFiles {
  // Empty for the current folder.
  QString folder;

  QString LatestCapture() const { return InFolder(kLatestCaptureFile); }
  QString InitialScreen() const { return InFolder(kInitialScreenFile); }

 private:
  QString InFolder(const QString& name) const { return folder.isEmpty() ? name : folder + u'/' + name; }
};

// A folder of their own is made for the user alone: the files are pictures of the screen. Failing here
// is not reported; the first capture reports that it cannot write its file.
void PrepareWorkingFolder(const WorkingFiles& files);

// The latest-capture file, made and checked but with its bytes still to come.
class PendingCapture {
 public:
  explicit PendingCapture(const QString& path);
  // The picture's bytes and the file under its name, whole. Runs on any thread; fails as the file's
  // making would.
  void Write(const QImage& picture);

 private:
  std::shared_ptr<AtomicFile> file_;
};

// The screen as it is now becomes the background, which is exactly what the latest-capture file holds.
// The file's bytes follow through the result, so that the picture is on screen without waiting for
// the disk; what can be known before writing (no monitor, no folder, no right to write there, a folder
// in the file's place) fails here, with the background as it was. Nothing is repainted.
// `kept`, where given, is drawn over the grab at `keptAt`.
[[nodiscard]] PendingCapture CaptureBackground(OverlayState& state, Screen& screen, const WorkingFiles& files,
                                               const QImage& kept = {}, QPoint keptAt = {});

// The latest capture becomes the initial screen, replacing one an earlier run may have left. Like the
// two below, only once the capture's file is written.
void KeepInitialScreen(const WorkingFiles& files);

// Both working files go; one that is missing or will not go is passed over.
void DeleteWorkingFiles(const WorkingFiles& files);
// At exit: the display's own folder, and the program's one around it, where nothing else is left in them.
void RemoveWorkingFolder(const WorkingFiles& files);

// The initial screen becomes the background again. On failure the background stays as it was.
void LoadInitialScreen(OverlayState& state, const WorkingFiles& files);

}  // namespace potrina
