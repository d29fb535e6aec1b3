#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "core/app_error.h"
#include "core/picture_files.h"
#include "core/shortcut_text.h"
#include "file_helpers.h"

namespace potrina {
namespace {

struct Loaded {
  OverlayState state;
  TFont font;
  std::vector<TShortCut> registered;
  QString error;
};

// Readable in a failure message; every field the settings touch, and the font's colour, which they
// must not.
std::string Describe(const Loaded& l) {
  const OverlayState& s = l.state;
  QString text =
      QStringLiteral(
          "eraser %1x%2 hotkey '%3' marker %4 pen %5 width %6 switch %7 mode %8 save %9 format %10 "
          "resident %11 folder '%12' text %13 shadow %14 monitor '%15'")
          .arg(s.FEraserWidth)
          .arg(s.FEraserHeight)
          .arg(s.FHotKeyText)
          .arg(s.FMarkerColor, 0, 16)
          .arg(s.FPenColor, 0, 16)
          .arg(s.FPenWidth)
          .arg(s.FMarker)
          .arg(int(s.FPenMode))
          .arg(s.FSaveOnExit)
          .arg(int(s.FSaveFormat))
          .arg(s.FSaveOnResident)
          .arg(s.FSavePath)
          .arg(s.FFontColor, 0, 16)
          .arg(s.FShadowColor, 0, 16)
          .arg(s.FMonitorText);
  text += QStringLiteral(" font '%1' %2pt style %3 pitch %4 colour %5")
              .arg(l.font.Name)
              .arg(l.font.Size)
              .arg(int(l.font.Style))
              .arg(int(l.font.Pitch))
              .arg(l.font.Color, 0, 16);
  for (const TShortCut shortCut : l.registered) text += QStringLiteral(" registered %1").arg(shortCut, 0, 16);
  if (!l.error.isEmpty()) text += QStringLiteral(" error: ") + l.error;
  return text.toStdString();
}

void ExpectSame(const Loaded& actual, const Loaded& expected) {
  EXPECT_EQ(Describe(actual), Describe(expected));
  EXPECT_TRUE(actual.state == expected.state) << "a field the settings do not hold changed";
}

// Every field away from what the file or its defaults give, so an untouched field shows.
Loaded Preset() {
  Loaded p;
  OverlayState& s = p.state;
  s.FEraserWidth = 1;
  s.FEraserHeight = 2;
  s.FHotKeyText = "old";
  s.FMarkerColor = 0x123456;
  s.FPenColor = 0x654321;
  s.FPenWidth = 7;
  s.FSaveFormat = PictureFormat::Jpeg;
  s.FSaveOnResident = true;
  s.FSavePath = "old folder";
  s.FFontColor = 0x111111;
  s.FShadowColor = 0x222222;
  s.FShadowOffset = 5;
  p.font = TFont{"Old Face", 11, fsItalic, fpFixed, 0x333333};
  return p;
}

// The preset after a file without any key: the defaults of the keys that have one.
Loaded PresetWithDefaults() {
  Loaded p = Preset();
  p.state.FEraserWidth = 55;
  p.state.FEraserHeight = 28;
  p.state.FMarker = true;
  p.state.FPenMode = pmMaskNotPen;
  p.state.FSaveOnExit = true;
  p.state.FSavePath = "";
  p.font.Style = 0;
  p.font.Pitch = fpDefault;
  return p;
}

// The box for a file whose values these lines name.
QString UnreadableIn(const QString& path, const QStringList& lines) {
  return QStringLiteral(
             "設定ファイル %1 の次の値は読み取れません:\n%2\n"
             "これらのキーは既定の値を使います。ファイルの記述は、値を変更するまでそのまま残します")
      .arg(path, lines.join(u'\n'));
}

constexpr char kExample[] =
    "[Form]\n"
    "SizeX=55\n"
    "SizeY=28\n"
    "HotKey=Alt+A\n"
    "Monitor=Pointer\n"
    "[Pen]\n"
    "ToumeiColor=clYellow\n"
    "PenColor=$0080FFFF\n"
    "Width=4\n"
    "Mode=1\n"
    "[Mode]\n"
    "Save=1\n"
    "FileType=1\n"
    "Joutyu=0\n"
    "SavePath=C:\\Pictures\n"
    "[Font]\n"
    "Name=ＭＳ Ｐゴシック\n"
    "Color=clBlue\n"
    "ShadowColor=clSilver\n"
    "Size=24\n"
    "Style=1\n"
    "Pitch=0\n";

class SettingsFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name = "potrina.ini") const { return folder_.filePath(QString::fromLatin1(name)); }

  // What start-up reads over `start`; `reading`, where given, keeps what the save at exit needs.
  Loaded LoadFrom(const QString& path, Loaded start, SettingsReading* reading = nullptr) const {
    const TIniFile ini(path);
    try {
      LoadSettings(
          start.state, start.font, ini, [&](TShortCut s) { start.registered.push_back(s); }, reading);
    } catch (const AppError& e) {
      start.error = e.message();
    }
    return start;
  }
  Loaded LoadText(const QByteArray& text, Loaded start) {
    EXPECT_TRUE(WriteBytes(Path(), text));
    return LoadFrom(Path(), std::move(start));
  }

  QTemporaryDir folder_;
};

TEST_F(SettingsFileTest, WithoutAFileOnlyTheKeysWithDefaultsChange) {
  ExpectSame(LoadFrom(Path(), Preset()), PresetWithDefaults());
}

TEST_F(SettingsFileTest, EachKeyReadsAsItsForm) {
  const struct {
    const char* file;
    void (*change)(Loaded&);
  } cases[] = {
      // Integers: -1, no integer and an empty value are missing.
      {"[Form]\nSizeX=-1\nSizeY=abc", [](Loaded&) {}},
      {"[Form]\nSizeX=\nSizeY=-1", [](Loaded&) {}},
      {"[Form]\nSizeX=0x20\nSizeY=$20", [](Loaded& l) { l.state.FEraserWidth = l.state.FEraserHeight = 32; }},
      {"[Form]\nSizeX=0\nSizeY=-2", [](Loaded& l) { l.state.FEraserWidth = 0, l.state.FEraserHeight = -2; }},
      {"[Pen]\nWidth=-1", [](Loaded&) {}},
      {"[Pen]\nWidth=0", [](Loaded& l) { l.state.FPenWidth = 0; }},
      {"[Pen]\nWidth=500", [](Loaded& l) { l.state.FPenWidth = 500; }},
      {"[Font]\nSize=-1", [](Loaded&) {}},
      {"[Font]\nSize=1000", [](Loaded& l) { l.font.Size = 1000; }},
      // The marker switch carries the pen mode with it.
      {"[Pen]\nMode=0", [](Loaded& l) { l.state.FMarker = false, l.state.FPenMode = pmCopy; }},
      {"[Pen]\nMode=2", [](Loaded&) {}},
      {"[Pen]\nMode=-5", [](Loaded&) {}},
      {"[Pen]\nMode=yes", [](Loaded&) {}},
      // Booleans without a marker; FileType and Joutyu default to what the field holds.
      {"[Mode]\nSave=0\nFileType=0\nJoutyu=0",
       [](Loaded& l) {
         l.state.FSaveOnExit = l.state.FSaveOnResident = false;
         l.state.FSaveFormat = PictureFormat::Bmp;
       }},
      {"[Mode]\nFileType=abc\nJoutyu=", [](Loaded&) {}},
      // 2 is PNG; any other number reads as before, 0 BMP, else JPEG.
      {"[Mode]\nFileType=2", [](Loaded& l) { l.state.FSaveFormat = PictureFormat::Png; }},
      {"[Mode]\nFileType=1", [](Loaded& l) { l.state.FSaveFormat = PictureFormat::Jpeg; }},
      {"[Mode]\nFileType=3", [](Loaded& l) { l.state.FSaveFormat = PictureFormat::Jpeg; }},
      // The monitor is kept as written; what it means is read where it is used.
      {"[Form]\nMonitor=all", [](Loaded& l) { l.state.FMonitorText = "all"; }},
      {"[Form]\nMonitor=Projector", [](Loaded& l) { l.state.FMonitorText = "Projector"; }},
      // Colours, names in any case; the font's own colour is never read.
      {"[Pen]\nToumeiColor=CLYELLOW", [](Loaded& l) { l.state.FMarkerColor = 0x0000FFFF; }},
      {"[Pen]\nToumeiColor=$0000FFFF", [](Loaded& l) { l.state.FMarkerColor = 0x0000FFFF; }},
      {"[Pen]\nToumeiColor=65535", [](Loaded& l) { l.state.FMarkerColor = 0x0000FFFF; }},
      {"[Pen]\nToumeiColor=-a\nPenColor=-a", [](Loaded&) {}},
      {"[Pen]\nPenColor=clBtnFace", [](Loaded& l) { l.state.FPenColor = 0x8000000F; }},
      {"[font]\ncolor=clBlue\nSHADOWCOLOR=clSilver",
       [](Loaded& l) { l.state.FFontColor = 0x00FF0000, l.state.FShadowColor = 0x00C0C0C0; }},
      // Text: "-a" marks the face name as missing, not the folder.
      {"[Font]\nName=-a", [](Loaded&) {}},
      {"[Font]\nName=", [](Loaded& l) { l.font.Name = ""; }},
      {"[Mode]\nSavePath=-a", [](Loaded& l) { l.state.FSavePath = "-a"; }},
      {"[Mode]\nSavePath=/home/u/写真", [](Loaded& l) { l.state.FSavePath = "/home/u/写真"; }},
      // Style and pitch take the low bits; style bits 4 to 7 name nothing.
      {"[Font]\nStyle=3", [](Loaded& l) { l.font.Style = fsBold | fsItalic; }},
      {"[Font]\nStyle=15", [](Loaded& l) { l.font.Style = 15; }},
      {"[Font]\nStyle=16", [](Loaded&) {}},
      {"[Font]\nStyle=$104\nPitch=258",
       [](Loaded& l) { l.font.Style = fsUnderline, l.font.Pitch = fpFixed; }},
      {"[Font]\nStyle=x\nPitch=1", [](Loaded& l) { l.font.Pitch = fpVariable; }},
      // The hot key is kept as read and registered as converted, also when that gives no key.
      {"[Form]\nHotKey=ctrl+shift+f12",
       [](Loaded& l) { l.state.FHotKeyText = "ctrl+shift+f12", l.registered = {scCtrl | scShift | 0x7B}; }},
      {"[Form]\nHotKey=", [](Loaded& l) { l.state.FHotKeyText = "", l.registered = {scNone}; }},
      {"[Form]\nHotKey=Alt+", [](Loaded& l) { l.state.FHotKeyText = "Alt+", l.registered = {scNone}; }},
      {"[Form]\nHotKey=-a", [](Loaded&) {}},
      // A key every program types with is registered with Alt, and its text stays as written.
      {"[Form]\nHotKey=e", [](Loaded& l) { l.state.FHotKeyText = "e", l.registered = {scAlt | 0x45}; }},
      {"[Form]\nHotKey=F9", [](Loaded& l) { l.state.FHotKeyText = "F9", l.registered = {0x78}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Loaded expected = PresetWithDefaults();
    c.change(expected);
    ExpectSame(LoadText(c.file, Preset()), expected);
  }
}

struct ExampleKey {
  const char* line;
  void (*apply)(Loaded&);
};

// The example's keys in the order the load reads them, each with what it sets.
constexpr ExampleKey kExampleInReadOrder[] = {
    {"HotKey=Alt+A", [](Loaded& l) { l.state.FHotKeyText = "Alt+A", l.registered = {0x8041}; }},
    {"SizeX=55", [](Loaded& l) { l.state.FEraserWidth = 55; }},
    {"SizeY=28", [](Loaded& l) { l.state.FEraserHeight = 28; }},
    {"Size=24", [](Loaded& l) { l.font.Size = 24; }},
    {"Name=ＭＳ Ｐゴシック", [](Loaded& l) { l.font.Name = "ＭＳ Ｐゴシック"; }},
    {"Color=clBlue", [](Loaded& l) { l.state.FFontColor = 0x00FF0000; }},
    {"ShadowColor=clSilver", [](Loaded& l) { l.state.FShadowColor = 0x00C0C0C0; }},
    {"Width=4", [](Loaded& l) { l.state.FPenWidth = 4; }},
    {"ToumeiColor=clYellow", [](Loaded& l) { l.state.FMarkerColor = 0x0000FFFF; }},
    {"PenColor=$0080FFFF", [](Loaded& l) { l.state.FPenColor = 0x0080FFFF; }},
    {"Mode=1", [](Loaded& l) { l.state.FMarker = true, l.state.FPenMode = pmMaskNotPen; }},
    {"Save=1", [](Loaded& l) { l.state.FSaveOnExit = true; }},
    {"FileType=1", [](Loaded& l) { l.state.FSaveFormat = PictureFormat::Jpeg; }},
    {"Joutyu=0", [](Loaded& l) { l.state.FSaveOnResident = false; }},
    {"SavePath=C:\\Pictures", [](Loaded& l) { l.state.FSavePath = "C:\\Pictures"; }},
    {"Style=1", [](Loaded& l) { l.font.Style = fsBold; }},
    {"Pitch=0", [](Loaded& l) { l.font.Pitch = fpDefault; }},
    {"Monitor=Pointer", [](Loaded& l) { l.state.FMonitorText = "Pointer"; }},
};

// A bad value costs that value only: every other key is read, and the save writes the user's own line
// back until the value is changed.
TEST_F(SettingsFileTest, ABadColourCostsOnlyItsOwnKeyAndIsWrittenBackAsItWas) {
  const struct {
    const char* to;
    const char* message;
    std::size_t key;  // in read order
    void (*change)(Loaded&);
    const char* changedLine;
  } cases[] = {
      {"ToumeiColor=yellow", "[Pen] ToumeiColor: 'yellow' は整数ではありません", 8,
       [](Loaded& l) { l.state.FMarkerColor = 0xFF; }, "ToumeiColor=clRed"},
      {"PenColor=", "[Pen] PenColor: '' は整数ではありません", 9,
       [](Loaded& l) { l.state.FPenColor = 0xFF0000; }, "PenColor=clBlue"},
      {"Color=#0000FF", "[Font] Color: '#0000FF' は整数ではありません", 5,
       [](Loaded& l) { l.state.FFontColor = 0; }, "Color=clBlack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    Loaded expected = Preset();
    for (std::size_t i = 0; i < std::size(kExampleInReadOrder); ++i)
      if (i != c.key) kExampleInReadOrder[i].apply(expected);
    expected.error = UnreadableIn(Path(), {QString::fromUtf8(c.message)});
    const QByteArray spoiled = QByteArray(kExample).replace(kExampleInReadOrder[c.key].line, c.to);
    EXPECT_TRUE(WriteBytes(Path(), spoiled));
    SettingsReading reading;
    Loaded loaded = LoadFrom(Path(), Preset(), &reading);
    ExpectSame(loaded, expected);

    TIniFile ini(Path());
    SaveSettings(loaded.state, loaded.font, ini, reading);
    EXPECT_EQ(ReadBytes(Path()), spoiled);
    c.change(loaded);
    SaveSettings(loaded.state, loaded.font, ini, reading);
    EXPECT_EQ(ReadBytes(Path()), QByteArray(spoiled).replace(c.to, c.changedLine));
  }
}

// Three bad values, one box: each named with its key and its text, in the order of the file's keys, every
// other key read, and each line written back as the user wrote it.
TEST_F(SettingsFileTest, EveryBadValueIsNamedInOneMessageAndKeptAsWritten) {
  const std::pair<QByteArray, QByteArray> spoils[] = {{"ShadowColor=clSilver", "ShadowColor=silver"},
                                                      {"ToumeiColor=clYellow", "ToumeiColor=clYelow"},
                                                      {"PenColor=$0080FFFF", "PenColor=#0080FF"}};
  QByteArray spoiled = kExample;
  for (const auto& [line, bad] : spoils) spoiled.replace(line, bad);
  ASSERT_TRUE(WriteBytes(Path(), spoiled));
  Loaded expected = Preset();
  for (const ExampleKey& key : kExampleInReadOrder)
    if (std::none_of(std::begin(spoils), std::end(spoils),
                     [&](const auto& s) { return s.first == key.line; }))
      key.apply(expected);
  expected.error =
      UnreadableIn(Path(), {QStringLiteral("[Pen] ToumeiColor: 'clYelow' は整数ではありません"),
                            QStringLiteral("[Pen] PenColor: '#0080FF' は整数ではありません"),
                            QStringLiteral("[Font] ShadowColor: 'silver' は整数ではありません")});
  SettingsReading reading;
  Loaded loaded = LoadFrom(Path(), Preset(), &reading);
  ExpectSame(loaded, expected);
  TIniFile ini(Path());
  SaveSettings(loaded.state, loaded.font, ini, reading);
  EXPECT_EQ(ReadBytes(Path()), spoiled);
}

// Every key re-read its file once; now a file is read once, and one too big to be settings not at all.
TEST_F(SettingsFileTest, AFileOverAMebibyteIsNeitherReadNorWritten) {
  QByteArray big = QByteArray(kExample).replace("Save=1", "Save=0");
  big.append(QByteArray(2 << 20, '\n'));
  ASSERT_TRUE(WriteBytes(Path(), big));
  Loaded loaded = Preset();
  SettingsReading reading;
  try {
    LoadSettings(loaded.state, loaded.font, TIniFile(Path()), {}, &reading);
    ADD_FAILURE() << "read";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("設定ファイル %1 は 1 MiB を超えているので読みません。"
                                          "既定の設定で起動し、このファイルには書き込みません")
                               .arg(Path()));
  }
  ExpectSame(loaded, PresetWithDefaults());
  TIniFile ini(Path());
  SaveSettings(loaded.state, loaded.font, ini, reading);
  EXPECT_EQ(ReadBytes(Path()), big);

  // Just within the limit, it is read as ever.
  QByteArray within = QByteArray(kExample).replace("Save=1", "Save=0");
  within.append(QByteArray(TIniFile::kMaxFileSize - within.size(), '\n'));
  ASSERT_TRUE(WriteBytes(Path(), within));
  EXPECT_FALSE(LoadFrom(Path(), Loaded{}).state.FSaveOnExit);
}

TEST_F(SettingsFileTest, TheExampleLoadsAndIsWrittenBackUnchanged) {
  const Loaded loaded = LoadText(kExample, Loaded{});
  Loaded expected;
  for (const ExampleKey& key : kExampleInReadOrder) key.apply(expected);
  ExpectSame(loaded, expected);

  TIniFile same(Path());
  SaveSettings(loaded.state, loaded.font, same);
  EXPECT_EQ(ReadBytes(Path()), kExample);
  TIniFile fresh(Path("fresh.ini"));
  SaveSettings(loaded.state, loaded.font, fresh);
  EXPECT_EQ(ReadBytes(Path("fresh.ini")), kExample);
}

TEST_F(SettingsFileTest, AFirstRunWritesTheEighteenKeysInOrder) {
  Loaded first = LoadFrom(Path(), Loaded{});
  // What start-up makes of the zeroed width and marker colour.
  first.state.FPenWidth = 1;
  first.state.FMarkerColor = 0x000000FF;
  TIniFile ini(Path());
  SaveSettings(first.state, first.font, ini);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(Path())),
            "[Form]\nSizeX=55\nSizeY=28\nHotKey=\nMonitor=Primary\n"
            "[Pen]\nToumeiColor=clRed\nPenColor=clBlack\nWidth=1\nMode=1\n"
            "[Mode]\nSave=1\nFileType=0\nJoutyu=0\nSavePath=\n"
            "[Font]\nName=ＭＳ Ｐゴシック\nColor=clBlack\nShadowColor=clBlack\nSize=9\nStyle=0\nPitch=0\n");
  EXPECT_TRUE(first.registered.empty());
}

TEST_F(SettingsFileTest, EachPictureFormatIsWrittenAsItsFileType) {
  const struct {
    PictureFormat format;
    const char* line;
  } cases[] = {{PictureFormat::Bmp, "FileType=0"},
               {PictureFormat::Jpeg, "FileType=1"},
               {PictureFormat::Png, "FileType=2"}};
  for (const auto& c : cases) {
    Loaded saved = Preset();
    saved.state.FSaveFormat = c.format;
    TIniFile ini(Path());
    SaveSettings(saved.state, saved.font, ini);
    EXPECT_TRUE(ReadBytes(Path()).contains(c.line)) << c.line;
    const Loaded loaded = LoadFrom(Path(), Preset());
    EXPECT_EQ(loaded.state.FSaveFormat, c.format) << c.line;
  }
}

TEST_F(SettingsFileTest, AKeypadHotKeyComesBackAsTheTopRowKey) {
  Loaded saved = Preset();
  saved.state.FHotKeyText = ShortCutToText(scAlt | 0x61);
  TIniFile ini(Path());
  SaveSettings(saved.state, saved.font, ini);
  const Loaded loaded = LoadFrom(Path(), Loaded{});
  EXPECT_EQ(loaded.state.FHotKeyText, "Alt+1");
  EXPECT_EQ(loaded.registered, std::vector<TShortCut>{scAlt | 0x31});
}

TEST_F(SettingsFileTest, AFailedSaveLeavesTheFileAsItWas) {
  const QByteArray old = "[Form]\nSizeX=70\n[Other]\nKept=yes\n";
  ASSERT_TRUE(WriteBytes(Path(), old));
  const Loaded first = LoadFrom(Path(), Loaded{});
  TIniFile ini(Path());
  try {
    // Room for all but the last few keys.
    const FileSizeLimit fullDisk(200);
    SaveSettings(first.state, first.font, ini);
    ADD_FAILURE() << "saved";
  } catch (const AppError& e) {
    EXPECT_EQ(
        e.message(),
        QStringLiteral("%1 に書き込めません.\n%2").arg(Path(), QString::fromLocal8Bit(std::strerror(EFBIG))));
  }
  EXPECT_EQ(ReadBytes(Path()), old);
}

TEST_F(SettingsFileTest, ASaveReplacesTheFileOnce) {
  const Loaded first = LoadFrom(Path(), Loaded{});
  // Every replacement of the file is a rename into the folder.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder_.path()).constData(), IN_MOVED_TO), 0);
  TIniFile ini(Path());
  SaveSettings(first.state, first.font, ini);
  int renames = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* p = buffer; p < buffer + got;
         p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      ++renames;
  ::close(watch);
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"potrina.ini"});
}

}  // namespace
}  // namespace potrina
