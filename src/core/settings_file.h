#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

#include "core/canvas.h"
#include "core/inifile.h"
#include "core/key_codes.h"
#include "core/overlay_state.h"

namespace potrina {

// Registers the resident hot key under index 1; whether the platform accepts it is not asked.
using RegisterHotKey = std::function<void(TShortCut shortCut)>;

// What a load could not take, so that the save leaves the user's own text in place.
struct SettingsReading {
  struct Unread {
    QStringView section;
    QStringView key;
    // What the key was given instead, as it would be written.
    QString given;
  };
  // Keys whose text could not be read.
  std::vector<Unread> unread;
  // The file was too big to read: every key has its default, and the file is not written.
  bool refused = false;

  // Whether the key's line stays as the user wrote it: it could not be read, and nothing changed since.
  bool KeepsLine(QStringView section, QStringView key, const QString& value) const;
  // What start-up made of the values given (a marker colour of none becomes red, say) still stands for
  // the user's text.
  void TakeStartValues(const OverlayState& state, const TFont& canvasFont);
};

// Reads the eighteen keys into the state and the canvas font (never the font's colour), parsing the
// file once, and registers the hot key when the file names one. A colour text that is neither a name
// nor an integer gives its key the value a missing one would, and every other key is read all the same;
// then one AppError names every such key with its text (msg::UnreadableSettings). A file over
// TIniFile::kMaxFileSize is not read at all: every key gets its default and the too-big message is thrown.
void LoadSettings(OverlayState& state, TFont& canvasFont, const TIniFile& ini,
                  const RegisterHotKey& registerHotKey, SettingsReading* reading = nullptr);

// Writes all eighteen keys in one replacement of the file; a failure leaves the file as it was. A key
// the load could not read keeps its line as the user wrote it until its value is changed; after a load
// that refused the file, nothing is written.
void SaveSettings(const OverlayState& state, const TFont& canvasFont, TIniFile& ini,
                  const SettingsReading& reading = {});

}  // namespace potrina
