#pragma once

#include <QString>
#include <functional>

class QObject;

namespace potrina {

// Opens a local file with the desktop's program for it, as Qt would: through xdg-open where it is on the
// path, else Qt's own way (a desktop's launcher, or none). Unlike Qt it watches xdg-open, which starts
// even where nothing can open the file (no browser for a page) and only then fails: `failed` runs when
// xdg-open ends in failure or Qt finds no way at all, from the event loop, and never once `context` is
// gone. An xdg-open still waiting for the program it started when this program ends is left running.
void OpenWithDesktop(const QString& path, QObject* context, std::function<void()> failed);

}  // namespace potrina
