#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "../fuzz/settings_with_drawing.h"
#include "file_helpers.h"

namespace potrina {
namespace {

// The settings fuzz target's seeds, every run: extreme and broken values among them.
TEST(SettingsSeeds, EachLoadsAndDrawsWithinTheSurface) {
  const QDir seeds(QStringLiteral(POTRINA_SOURCE_DIR "/tests/fuzz/corpus/settings"));
  const QStringList files = seeds.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  QTemporaryDir folder;
  for (const QString& name : files)
    EXPECT_TRUE(fuzz::LoadSettingsAndDraw(ReadBytes(seeds.filePath(name)), folder.filePath("potrina.ini")))
        << name.toStdString();
}

}  // namespace
}  // namespace potrina
