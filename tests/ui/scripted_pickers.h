#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

#include "ui/pickers.h"

namespace potrina::test {

// Pickers that answer as the test says and remember what they were primed with; no platform dialog
// ever opens.
struct ScriptedPickers {
  std::vector<TColor> colourPrimes;
  std::vector<QFont> fontPrimes;
  int folderRuns = 0;
  std::optional<TColor> colourAnswer;
  std::optional<QFont> fontAnswer;
  std::optional<QString> folderAnswer;

  Pickers Make() {
    Pickers pickers;
    pickers.color = [this](TColor initial, QWidget*) {
      colourPrimes.push_back(initial);
      return colourAnswer;
    };
    pickers.font = [this](const QFont& initial, QWidget*) {
      fontPrimes.push_back(initial);
      return fontAnswer;
    };
    pickers.folder = [this](QWidget*) {
      ++folderRuns;
      return folderAnswer;
    };
    return pickers;
  }
};

}  // namespace potrina::test
