#pragma once

#include <QString>

#include "core/overlay_state.h"
#include "platform/screen.h"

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

// The screen as it is now becomes the background, by way of the latest-capture file. Nothing is repainted.
void CaptureBackground(OverlayState& state, Screen& screen, const WorkingFiles& files);

// The latest capture becomes the initial screen, replacing one an earlier run may have left.
void KeepInitialScreen(const WorkingFiles& files);

// Both working files go; one that is missing or will not go is passed over.
void DeleteWorkingFiles(const WorkingFiles& files);

// The initial screen becomes the background again. On failure the background is left empty.
void LoadInitialScreen(OverlayState& state, const WorkingFiles& files);

}  // namespace potrina
