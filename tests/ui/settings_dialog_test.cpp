/*
 * Drives the real settings dialog through its named controls, as a user would, and checks what
 * each control shows and what OK writes back. init puts the state, font and scripted pickers to
 * known values; Open then builds a dialog over them, with callbacks that log hot key and eraser
 * events and pass OK to ApplySettings. Results land in state_ and font_, so a second Open in the
 * same test shows what was really stored. Tests therefore change state_ or pickers_ before Open
 * and read the log, sizes and recorded errors afterwards.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/command_line.h"
#include "core/marker_palette.h"
#include "core/shortcut_text.h"
#include "scripted_pickers.h"
#include "test_cases.h"
#include "ui/apply_settings.h"
#include "ui/colour_swatch.h"
#include "ui/settings_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// Blue sits in the high colour byte and red in the low one, so 0x00800000 is a dark blue; the same
// digits read as RGB would be a dark red.
constexpr TColor kNavy = 0x00800000;

// Stands in for the platform's pickers: remembers what each was primed with, answers as told.
// A state as a settings file gives it, every field away from its zero.
OverlayState Configured() {
  // Many tests repeat these values as literals (pen width 4, size 20, Alt+Q, 55 by 28), so a
  // change here has to be carried into them.
  OverlayState s;
  s.FPenWidth = 4;
  s.FMarker = true;
  // The pen mode goes with the marker switch: on means pmMaskNotPen, off means pmCopy. OK writes
  // both, so a state that pairs them otherwise would not come back unchanged.
  s.FPenMode = pmMaskNotPen;
  s.FMarkerColor = kMarkerPalette[5].value;
  s.FPenColor = kNavy;
  s.FSaveOnExit = true;
  s.FSaveOnResident = false;
  s.FSaveFormat = PictureFormat::Bmp;
  s.FFontColor = clRed;
  s.FShadowColor = 0x00808080;
  // Width is shown in Edit3 and height in Edit2. The two numbers differ so that a swap between the
  // fields would be noticed; they are also what Button6 puts back.
  s.FEraserWidth = 55;
  s.FEraserHeight = 28;
  s.FHotKeyText = QStringLiteral("Alt+Q");
  s.FSavePath = QStringLiteral("/tmp/写真");
  s.FLineStyle = psDot;
  s.FShadowText = true;
  s.FShadowOffset = 3;
  s.FStampText = QStringLiteral("文字");
  return s;
}

// The colour equals FFontColor in Configured, because the dialog keeps the font colour in both
// places. Italic is set so that tests can tell the style given to the font picker from the style
// of the sample.
TFont ConfiguredFont() {
  TFont f;
  f.Name = QStringLiteral("DejaVu Sans");
  f.Size = 20;
  f.Style = fsItalic;
  f.Pitch = fpDefault;
  f.Color = clRed;
  return f;
}

}  // namespace

// Lets a test data table carry an optional path as a column. The macro has to stand at global
// scope, outside the unnamed namespace, and ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(std::optional<QString>)

// The settings dialog on its own, offscreen, with ApplySettings behind its OK.
class SettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and again before each data row, so rows cannot
  // influence one another. Tests that loop over their own table get no such reset between cases
  // and either call init themselves or let the state carry over.
  void init() {
    state_ = Configured();
    font_ = ConfiguredFont();
    pickers_ = ScriptedPickers{};
    log_.clear();
    eraserSizes_.clear();
    errors_ = std::make_unique<ErrorBoxRecorder>();
  }
  // Runs after a failed test too. The dialog goes first, while the error recorder is still in
  // place and the objects its callbacks use are alive.
  void cleanup() {
    dialog_.reset();
    errors_.reset();
  }

  // One version, from the build: the About page says what --version prints.
  void theAboutPagesVersionIsTheBuilds() {
    Open();
    QCOMPARE(dialog_->findChild<QLabel*>("Label17")->text(), QStringLiteral("Ver") + ProgramVersion());
    QCOMPARE(VersionText(), QStringLiteral("potrina %1\n").arg(ProgramVersion()));
  }

  void controlsCarryTheirNamesCaptionsAndRanges() {
    Open();
    QCOMPARE(dialog_->objectName(), QStringLiteral("Form3"));
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("ポトリナの設定"));
    QVERIFY(dialog_->isModal());
    QVERIFY(dialog_->windowFlags() & Qt::WindowStaysOnTopHint);
    // A null captionProperty skips the caption check, leaving name and class. The class is tested
    // with inherits, so a subclass passes and "QWidget" asks for little more than presence. The
    // Label17 row spells the version out, so it has to change with the build's version.
    const struct {
      const char* name;
      const char* kind;
      const char* captionProperty;
      const char* caption;
    } controls[] = {
        {"TreeView1", "QTreeWidget", nullptr, ""},
        {"Panel1", "QWidget", nullptr, ""},
        {"Panel2", "QWidget", nullptr, ""},
        {"Panel3", "QWidget", nullptr, ""},
        {"Panel4", "QWidget", nullptr, ""},
        {"Button1", "QPushButton", "text", "&OK"},
        {"Button2", "QPushButton", "text", "&Cancel"},
        {"Button3", "QPushButton", "text", "&Help"},
        {"Label16", "QLabel", "text", "ポトリナ"},
        {"Label17", "QLabel", "text", "Ver1.52"},
        {"Label18", "QLabel", nullptr, ""},
        {"URLLink1", "potrina::TURLLink", "text", "メールしてね。"},
        {"URLLink2", "potrina::TURLLink", "text", "こちらでも良いです。"},
        {"URLLink3", "potrina::TURLLink", "text", "ＨＰはこちらです。"},
        {"RG1", "QGroupBox", "title", "透明ペンの色の設定"},
        {"ToumeiChk", "QCheckBox", "text", "透明マーカーを使う"},
        {"ClBtn", "QPushButton", "text", "カラーの設定"},
        {"Label3", "potrina::ColourSwatch", nullptr, ""},
        {"Label2", "QLabel", nullptr, ""},
        {"GroupBox2", "QGroupBox", "title", "ペンの太さ"},
        {"ScrollBar1", "QScrollBar", nullptr, ""},
        {"Label1", "QLabel", nullptr, ""},
        {"Bevel2", "QFrame", nullptr, ""},
        {"Label11", "QLabel", "text", "線の種類"},
        {"ComboBox1", "QComboBox", nullptr, ""},
        {"Label12", "QLabel", "text", "(注）実線以外の選択肢は線が"},
        {"Label13", "QLabel", "text", "１になります。"},
        {"CheckBox1", "QCheckBox", "text", "終了時の画面を保存する。"},
        {"CheckBox2", "QCheckBox", "text", "常駐前の画面を保存する。"},
        {"RadioGroup1", "QGroupBox", "title", "画像フォーマット"},
        {"Label8", "QLabel", "text", "消しゴムのサイズ"},
        {"Label9", "QLabel", "text", "縦"},
        {"Edit2", "QLineEdit", nullptr, ""},
        {"Label10", "QLabel", "text", "横"},
        {"Edit3", "QLineEdit", nullptr, ""},
        {"Button6", "QPushButton", "text", "デフォルト"},
        {"Bevel1", "QFrame", nullptr, ""},
        {"GroupBox6", "QGroupBox", "title", "常駐する時のホットキー"},
        {"HotKey1", "potrina::HotKeyEdit", nullptr, ""},
        {"GroupBox7", "QGroupBox", "title", "保存フォルダ"},
        {"RadioButton1", "QRadioButton", "text", "起動フォルダ"},
        {"RadioButton2", "QRadioButton", "text", "その他"},
        {"Edit4", "QLineEdit", nullptr, ""},
        {"Button5", "QPushButton", "text", "選択"},
        {"GroupBox1", "QGroupBox", "title", "フォントサイズ"},
        {"ScrollBar2", "QScrollBar", nullptr, ""},
        {"Label4", "QLabel", nullptr, ""},
        {"GroupBox4", "QGroupBox", "title", "フォントの種類"},
        {"Edit1", "QLineEdit", nullptr, ""},
        {"SpeedButton1", "QToolButton", nullptr, ""},
        {"GroupBox3", "QGroupBox", "title", "フォントカラー"},
        {"Button4", "QPushButton", "text", "フォントの色"},
        {"Label5", "potrina::ColourSwatch", nullptr, ""},
        {"Label6", "QLabel", nullptr, ""},
        {"GroupBox5", "QGroupBox", "title", "影の色"},
        {"ShadowButton", "QPushButton", "text", "影の色"},
        {"Label15", "potrina::ColourSwatch", nullptr, ""},
        {"Label14", "QLabel", nullptr, ""},
        {"Label7", "QLabel", "text", "ポトリナ"},
    };
    for (const auto& c : controls) {
      auto* widget = dialog_->findChild<QWidget*>(c.name);
      // The pointer is used right after this, so the test has to stop here when the name is
      // missing; the name as message tells which row failed.
      QVERIFY2(widget, c.name);
      QVERIFY2(widget->inherits(c.kind), c.name);
      if (c.captionProperty)
        QCOMPARE(widget->property(c.captionProperty).toString(), QString::fromUtf8(c.caption));
    }
    // The order matters beyond this test: others pick a page by node index, where node 0 belongs
    // to Panel1 and node 3 to Panel4.
    QStringList nodes;
    auto* tree = Find<QTreeWidget>("TreeView1");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      nodes << tree->topLevelItem(i)->text(0);
      QCOMPARE(tree->topLevelItem(i)->childCount(), 0);
    }
    QCOMPARE(nodes, (QStringList{"バージョン情報", "ペンの設定", "各種設定", "フォントの設定"}));
    QCOMPARE(tree->indentation(), 19);
    // These limits explain what OK does to values outside them: a pen width of 500 comes back as
    // 300, and one of 0 as 1.
    QCOMPARE(Find<QScrollBar>("ScrollBar1")->minimum(), 1);
    QCOMPARE(Find<QScrollBar>("ScrollBar1")->maximum(), 300);
    QCOMPARE(Find<QScrollBar>("ScrollBar2")->minimum(), 1);
    QCOMPARE(Find<QScrollBar>("ScrollBar2")->maximum(), 100);
    QStringList styles;
    for (int i = 0; i < Find<QComboBox>("ComboBox1")->count(); ++i)
      styles << Find<QComboBox>("ComboBox1")->itemText(i);
    QCOMPARE(styles, (QStringList{"実線", "破線", "点線", "一点鎖線", "二点鎖線"}));
    // Being editable, the box can hold text that names no line style, a case the dialog has to
    // settle both on typing and on OK.
    QVERIFY(Find<QComboBox>("ComboBox1")->isEditable());
    // findChildren lists the buttons in the order they were added to the group, so position equals
    // palette index only while they are created in palette order. Other tests rely on this when
    // they take button 5 or 9.
    const QList<QRadioButton*> markers = Find<QGroupBox>("RG1")->findChildren<QRadioButton*>();
    QCOMPARE(markers.size(), 14);
    for (const MarkerPaletteEntry& entry : kMarkerPalette)
      QCOMPARE(markers[entry.index]->text(), QString::fromUtf8(entry.choiceCaption));
    // The face name is for display and changes only through the font picker, so the field is
    // read-only and Tab passes it by.
    QVERIFY(Find<QLineEdit>("Edit1")->isReadOnly());
    QVERIFY(!(Find<QLineEdit>("Edit1")->focusPolicy() & Qt::TabFocus));
    QCOMPARE(Find<QLabel>("Label16")->font().pixelSize(), 29);
    QVERIFY(Find<QLabel>("Label16")->font().bold());
  }

  // Each page in turn: every control inside the dialog, none over another, no caption cut short. Run at
  // scale 1 and 2 by the build.
  void everyPageFitsTheDesignedWindow() {
    Open();
    // The whole frame is measured, not just the area inside it. Equal minimum and maximum sizes in
    // the next check mean that the window cannot be resized.
    QCOMPARE(dialog_->frameGeometry().size(), QSize(581, 307));
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
    auto* tree = Find<QTreeWidget>("TreeView1");
    for (int node = 0; node < 4; ++node) {
      tree->setCurrentItem(tree->topLevelItem(node));
      // Lets pending show and layout events run, so that the geometry measured below is the one
      // the page ends up with.
      QApplication::processEvents();
      auto* page = Find<QWidget>(qPrintable(QStringLiteral("Panel%1").arg(node + 1)));
      QVERIFY(page->isVisible());
      std::vector<QWidget*> shown;
      // Only direct children go into the overlap check: a group box always covers its own
      // contents, and geometry() can be compared only between widgets of one parent. Nested
      // controls are still covered by the bounds and caption checks in the next loop.
      for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) shown.push_back(w);
      for (QWidget* w : page->findChildren<QWidget*>()) {
        // Nameless widgets are passed over, such as the line edit Qt builds inside an editable
        // combo box.
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        const QRect onDialog(w->mapTo(dialog_.get(), QPoint(0, 0)), w->size());
        QVERIFY2(dialog_->rect().contains(onDialog), qPrintable(w->objectName()));
        // Label7 is the font sample: its text grows with the chosen size, up to 100 points, so it
        // may be wider than its label.
        if (auto* label = qobject_cast<QLabel*>(w); label && w->objectName() != "Label7")
          QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(w->objectName()));
        if (auto* button = qobject_cast<QAbstractButton*>(w))
          QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable(w->objectName()));
      }
      // Starting j after i compares each pair once and never a widget with itself.
      for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
          QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                   qPrintable(shown[i]->objectName() + " " + shown[j]->objectName()));
    }
    for (const char* name : {"Button1", "Button2", "Button3"})
      QVERIFY2(!Find<QWidget>(name)->geometry().intersects(Find<QWidget>("Pages")->geometry()), name);
  }

  void opensCentredOnThePrimaryScreen() {
    Open();
    const QPoint offCentre =
        dialog_->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    // The centre of a rectangle is rounded to whole pixels, so one pixel of difference is
    // accepted. The length adds both axes: an offset of (1,0) passes, while (1,1) gives 2 and
    // fails.
    QVERIFY2(offCentre.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
  }

  void opensOnTheAboutPageWithEveryControlFromTheState() {
    Open();
    QVERIFY(Find<QWidget>("Panel1")->isVisible());
    for (const char* page : {"Panel2", "Panel3", "Panel4"}) QVERIFY2(!Find<QWidget>(page)->isVisible(), page);
    // Opening asks once for the hot key to be suspended; nothing has been registered or restored
    // yet.
    QCOMPARE(log_, QStringList{"suspend"});
    // Pen page.
    QVERIFY(Find<QCheckBox>("ToumeiChk")->isChecked());
    QVERIFY(!Find<QPushButton>("ClBtn")->isEnabled());
    // isHidden is used because the pen page is not the one in front: isVisible would be false for
    // everything on it, whether or not the list itself had been hidden.
    QVERIFY(!Find<QGroupBox>("RG1")->isHidden());
    QVERIFY(Find<QGroupBox>("RG1")->findChildren<QRadioButton*>()[5]->isChecked());
    QCOMPARE(Find<QScrollBar>("ScrollBar1")->value(), 4);
    QCOMPARE(Find<QLabel>("Label1")->text(), QStringLiteral("4"));
    QCOMPARE(Swatch("Label3"), kNavy);
    QCOMPARE(Find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("点線"));
    // Various page.
    QVERIFY(Find<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(!Find<QCheckBox>("CheckBox2")->isChecked());
    // The format buttons are numbered 0 for JPEG, 1 for BMP and 2 for PNG.
    QVERIFY(Find<QRadioButton>("RadioGroup1Item1")->isChecked());
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), QStringLiteral("28"));
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), QStringLiteral("55"));
    QCOMPARE(Find<QLineEdit>("HotKey1")->text(), QStringLiteral("Alt+Q"));
    // A save path that is not empty selects RadioButton2 and enables the field and the chooser; an
    // empty path means the start-up folder, RadioButton1.
    QVERIFY(Find<QRadioButton>("RadioButton2")->isChecked());
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), QStringLiteral("/tmp/写真"));
    QVERIFY(Find<QLineEdit>("Edit4")->isEnabled() && Find<QPushButton>("Button5")->isEnabled());
    // Font page: the sample in the face, size and colour shown, its style not yet.
    QCOMPARE(Find<QScrollBar>("ScrollBar2")->value(), 20);
    QCOMPARE(Find<QLabel>("Label4")->text(), QStringLiteral("20"));
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(Swatch("Label5"), clRed);
    QCOMPARE(Swatch("Label15"), TColor(0x00808080));
    const QLabel* sample = Find<QLabel>("Label7");
    QCOMPARE(sample->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(sample->font().pointSize(), 20);
    QVERIFY(!sample->font().italic());
    QCOMPARE(sample->palette().color(QPalette::WindowText), QColor(Qt::red));
  }

  // OK on an untouched dialog: the state as it was, except what the controls cannot hold.
  void okWithoutChangesKeepsTheStateButForWhatTheControlsCannotHold() {
    using Change = std::function<void(OverlayState&, TFont&)>;
    // The first function changes the state before the dialog opens, the second turns a copy of it
    // into what OK should leave. An empty second function means the value must survive as it is.
    // For a pen width of 500 the copy starts at 500 and is set to 300, the scroll bar's maximum.
    // The "marker off" row changes the pen mode as well, since OK derives it from the switch.
    const struct {
      const char* name;
      Change opened;
      Change afterOk;
    } cases[] = {
        {"as configured", [](auto&, auto&) {}, [](auto&, auto&) {}},
        {"pen width 500", [](auto& s, auto&) { s.FPenWidth = 500; },
         [](auto& s, auto&) { s.FPenWidth = 300; }},
        {"pen width 0", [](auto& s, auto&) { s.FPenWidth = 0; }, [](auto& s, auto&) { s.FPenWidth = 1; }},
        {"font size 200", [](auto&, auto& f) { f.Size = 200; }, [](auto&, auto& f) { f.Size = 100; }},
        {"font size 0", [](auto&, auto& f) { f.Size = 0; }, [](auto&, auto& f) { f.Size = 1; }},
        {"marker colour outside the palette", [](auto& s, auto&) { s.FMarkerColor = 0x00123456; },
         [](auto& s, auto&) { s.FMarkerColor = 0x000000FF; }},
        {"hot key in lower case", [](auto& s, auto&) { s.FHotKeyText = "alt+a"; },
         [](auto& s, auto&) { s.FHotKeyText = "Alt+A"; }},
        {"no hot key", [](auto& s, auto&) { s.FHotKeyText = ""; }, [](auto&, auto&) {}},
        {"solid line", [](auto& s, auto&) { s.FLineStyle = psSolid; }, [](auto&, auto&) {}},
        {"dashed line", [](auto& s, auto&) { s.FLineStyle = psDash; }, [](auto&, auto&) {}},
        {"dash-dot-dot line", [](auto& s, auto&) { s.FLineStyle = psDashDotDot; }, [](auto&, auto&) {}},
        {"marker off", [](auto& s, auto&) { s.FMarker = false, s.FPenMode = pmCopy; }, [](auto&, auto&) {}},
        {"start-up folder", [](auto& s, auto&) { s.FSavePath = ""; }, [](auto&, auto&) {}},
        {"JPEG", [](auto& s, auto&) { s.FSaveFormat = PictureFormat::Jpeg; }, [](auto&, auto&) {}},
        {"PNG", [](auto& s, auto&) { s.FSaveFormat = PictureFormat::Png; }, [](auto&, auto&) {}},
        {"bold fixed font", [](auto&, auto& f) { f.Style = fsBold | fsUnderline, f.Pitch = fpFixed; },
         [](auto&, auto&) {}},
    };
    for (const auto& c : cases) {
      // OK in the previous case wrote into state_ and font_ and added to the log and sizes, so
      // each case needs a fresh start.
      init();
      c.opened(state_, font_);
      // The copy has to be taken after the case's change and before OK, which overwrites state_.
      OverlayState expected = state_;
      TFont expectedFont = font_;
      c.afterOk(expected, expectedFont);
      Open();
      Click("Button1");
      QVERIFY2(!dialog_->isVisible(), c.name);
      QVERIFY2(errors_->shown().isEmpty(), c.name);
      QVERIFY2(state_ == expected, c.name);
      QVERIFY2(SameFont(font_, expectedFont), c.name);
      // The logged text is the normalised one: "alt+a" is registered as "Alt+A". With no hot key
      // the registration still happens, with empty text, and the entry is "register " alone.
      QCOMPARE(log_.back(), "register " + expected.FHotKeyText);
      // The eraser block is resized exactly once per OK, even when the size has not changed.
      QCOMPARE(eraserSizes_, std::vector<QSize>{QSize(55, 28)});
    }
  }

  // Each of the three formats is one choice: picking one sets the settings for it alone, and the dialog
  // shows it again next time.
  void eachPictureFormatIsChosenAndShownAgain() {
    // The order is chosen so that every row changes something: the state starts at BMP, goes to
    // PNG, then JPEG, then back to BMP. A row that repeated the current format would pass without
    // its click having any effect.
    const struct {
      const char* item;
      PictureFormat format;
    } cases[] = {{"RadioGroup1Item2", PictureFormat::Png},
                 {"RadioGroup1Item0", PictureFormat::Jpeg},
                 {"RadioGroup1Item1", PictureFormat::Bmp}};
    for (const auto& c : cases) {
      Open();
      Find<QRadioButton>(c.item)->click();
      Click("Button1");
      QVERIFY2(state_.FSaveFormat == c.format, c.item);
      // A new dialog is built from state_, so the checked button proves that the choice was stored
      // and not just remembered by the old widget.
      Open();
      QVERIFY2(Find<QRadioButton>(c.item)->isChecked(), c.item);
      Click("Button1");
    }
  }

  // The monitor box shows the setting (an unknown word as the primary monitor, kept as written while
  // nothing else is chosen) and OK takes the choice.
  void theMonitorToDrawOnIsShownAndChosen() {
    // A null choose leaves the box alone, and then the written word must survive, even in lower
    // case or when unknown. The two "Projector" rows differ only in that: untouched it stays
    // "Projector", and after a pick it becomes "Pointer". OK therefore cannot simply store what
    // the box displays.
    const struct {
      const char* written;
      const char* shown;
      const char* choose;
      const char* after;
    } cases[] = {
        {"Primary", "主画面", "すべての画面", "All"},
        {"pointer", "ポインタのある画面", nullptr, "pointer"},
        {"Projector", "主画面", nullptr, "Projector"},
        {"Projector", "主画面", "ポインタのある画面", "Pointer"},
    };
    for (const auto& c : cases) {
      state_.FMonitorText = QString::fromUtf8(c.written);
      Open();
      auto* box = Find<QComboBox>("MonitorBox");
      QCOMPARE(box->currentText(), QString::fromUtf8(c.shown));
      if (c.choose) Choose(box, c.choose);
      Click("Button1");
      QCOMPARE(state_.FMonitorText, QString::fromUtf8(c.after));
    }
  }

  void anyStyleButTheSolidLineSetsTheWidthToOne() {
    Open();
    auto* combo = Find<QComboBox>("ComboBox1");
    auto* width = Find<QScrollBar>("ScrollBar1");
    // Starts well above 1 so that the drop caused by the dashed style can be seen.
    width->setValue(40);
    Choose(combo, "破線");
    QCOMPARE(width->value(), 1);
    QCOMPARE(Find<QLabel>("Label1")->text(), QStringLiteral("1"));
    width->setValue(7);  // raised again afterwards
    QCOMPARE(Find<QLabel>("Label1")->text(), QStringLiteral("7"));
    Choose(combo, "実線");
    // Going back to the solid line leaves the width at 7; the 40 from before the dashed style is
    // not brought back.
    QCOMPARE(width->value(), 7);
    // A typed text that names no style: width 1, and OK takes the dashed line.
    width->setValue(9);
    // Selecting everything first makes the typed letters replace the caption, so the box never
    // holds a style name while typing.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("bold"));
    QCOMPARE(width->value(), 1);
    Click("Button1");
    QCOMPARE(state_.FLineStyle, psDash);
    QCOMPARE(state_.FPenWidth, 1);
  }

  void theMarkerSwitchShowsTheColourListOrEnablesThePenColour() {
    Open();
    auto* marker = Find<QCheckBox>("ToumeiChk");
    auto* list = Find<QGroupBox>("RG1");
    // Button 9 differs from the configured 5, so finding it checked later shows that hiding the
    // list kept the user's choice and did not reload the old one.
    list->findChildren<QRadioButton*>()[9]->setChecked(true);
    marker->click();
    QVERIFY(list->isHidden());
    QVERIFY(Find<QPushButton>("ClBtn")->isEnabled());
    marker->click();
    QVERIFY(!list->isHidden());
    QVERIFY(!Find<QPushButton>("ClBtn")->isEnabled());
    QVERIFY(list->findChildren<QRadioButton*>()[9]->isChecked());
    marker->click();
    Click("Button1");
    QVERIFY(!state_.FMarker);
    QCOMPARE(state_.FPenMode, pmCopy);
    // The colour picked in the list is stored even though the marker is off and the list hidden at
    // the time of OK.
    QCOMPARE(state_.FMarkerColor, kMarkerPalette[9].value);
  }

  void eachColourButtonOpensAtItsColourAndOkTakesThePick_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<bool>("confirmed");
    for (const char* button : {"ClBtn", "Button4", "ShadowButton"}) {
      // QByteArray makes these comparisons look at the text; comparing the plain pointers would
      // compare addresses.
      const char* swatch = QByteArray(button) == "ClBtn"     ? "Label3"
                           : QByteArray(button) == "Button4" ? "Label5"
                                                             : "Label15";
      QTest::addRow("%s picked", button) << button << swatch << true;
      QTest::addRow("%s cancelled", button) << button << swatch << false;
    }
  }
  void eachColourButtonOpensAtItsColourAndOkTakesThePick() {
    QFETCH(QString, button);
    QFETCH(QString, swatch);
    QFETCH(bool, confirmed);
    // With the marker on, ClBtn is disabled and a click on it would open nothing.
    state_.FMarker = false;
    // Left unset, the answer is an empty optional, which the dialog takes as a cancelled picker.
    if (confirmed) pickers_.colourAnswer = kLime;
    Open();
    const TColor before = Swatch(qPrintable(swatch));
    Click(qPrintable(button));
    // The picker must open exactly once, primed with the colour the swatch showed before the
    // click.
    QCOMPARE(pickers_.colourPrimes, std::vector<TColor>{before});
    const TColor shown = confirmed ? kLime : before;
    QCOMPARE(Swatch(qPrintable(swatch)), shown);
    if (button == "Button4")
      QCOMPARE(Find<QLabel>("Label7")->palette().color(QPalette::WindowText), ToQColor(shown));
    Click("Button1");
    const TColor applied = button == "ClBtn"     ? state_.FPenColor
                           : button == "Button4" ? state_.FFontColor
                                                 : state_.FShadowColor;
    QCOMPARE(applied, shown);
    // The font colour lives in the state and in the font itself, and OK has to update both.
    if (button == "Button4") QCOMPARE(font_.Color, shown);
  }

  void aPickedFontGivesFaceAndStyleButNotSize() {
    // Size 48 is there to be ignored: the sample stays at 20 points and later follows only the
    // scroll bar.
    QFont picked(QStringLiteral("DejaVu Serif"), 48);
    picked.setBold(true);
    pickers_.fontAnswer = picked;
    Open();
    QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(pickers_.fontPrimes.size(), std::size_t(1));
    QCOMPARE(pickers_.fontPrimes[0].family(), QStringLiteral("DejaVu Sans"));
    // The picker is primed with the full style, italic included, although the sample does not show
    // italic when the dialog opens.
    QVERIFY(pickers_.fontPrimes[0].italic());
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), QStringLiteral("DejaVu Serif"));
    const QLabel* sample = Find<QLabel>("Label7");
    QCOMPARE(sample->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(sample->font().bold() && !sample->font().italic());
    QCOMPARE(sample->font().pointSize(), 20);
    Find<QScrollBar>("ScrollBar2")->setValue(33);
    QCOMPARE(Find<QLabel>("Label4")->text(), QStringLiteral("33"));
    QCOMPARE(sample->font().pointSize(), 33);
    Click("Button1");
    QCOMPARE(font_.Name, QStringLiteral("DejaVu Serif"));
    QCOMPARE(font_.Style, TFontStyles(fsBold));
    // The configured pitch was fpDefault; picking a font replaces it with the pitch found for the
    // new face.
    QCOMPARE(font_.Pitch, fpVariable);
    QCOMPARE(font_.Size, 33);
  }

  void theDefaultButtonPutsTheDefaultSize() {
    Open();
    // The fields already show the default size on opening, so they are spoiled first; otherwise
    // the button could do nothing and still pass.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("abc"));
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("-3"));
    Click("Button6");
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), QStringLiteral("28"));
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), QStringLiteral("55"));
  }

  // A combination needs Ctrl or Alt. Without either, Alt is put in and a lone Shift is dropped, so
  // both A and Shift+A give "Alt+A". Names are written in the order Shift, Ctrl, Alt, whatever was
  // pressed first. The last row expects "Alt+Q" because that is what Configured starts with.
  void theHotKeyFieldTakesOneCombinationWithAModifier_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Ctrl+Alt+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier | Qt::AltModifier)
                                 << "Ctrl+Alt+F2";
    QTest::newRow("Shift+Ctrl+F12") << int(Qt::Key_F12) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                    << "Shift+Ctrl+F12";
    // Tab normally moves the focus, so this row checks that the field gets the key before the
    // dialog does.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "Ctrl+Tab";
    QTest::newRow("A alone gets Alt") << int(Qt::Key_A) << 0 << "Alt+A";
    QTest::newRow("Shift alone gets Alt") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "Alt+A";
    QTest::newRow("F5 alone gets Alt") << int(Qt::Key_F5) << 0 << "Alt+F5";
    QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << 0 << "";
    QTest::newRow("Delete clears") << int(Qt::Key_Delete) << 0 << "";
    QTest::newRow("a key without a name changes nothing")
        << int(Qt::Key_VolumeUp) << int(Qt::AltModifier) << "Alt+Q";
  }
  void theHotKeyFieldTakesOneCombinationWithAModifier() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    // The field can take the focus only in an active window and on a visible page, hence
    // OpenActive and node 2, which shows Panel3.
    OpenActive();
    ShowPage(2);
    auto* field = Find<QLineEdit>("HotKey1");
    field->setFocus();
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field->text(), shown);
    QVERIFY(dialog_->isVisible());
    Click("Button1");
    QCOMPARE(state_.FHotKeyText, shown);
    QCOMPARE(log_.back(), "register " + shown);
  }

  void withNoHotKeyTheFieldOpensEmpty() {
    state_.FHotKeyText = "";
    Open();
    QCOMPARE(Find<QLineEdit>("HotKey1")->text(), QString());
    // Text that cannot be read as a shortcut is shown like no hot key at all.
    state_.FHotKeyText = "Nonsense+Q";
    Open();
    QCOMPARE(Find<QLineEdit>("HotKey1")->text(), QString());
  }

  void theFolderFieldTakesNoTypingPastingOrDeleting() {
    OpenActive();
    ShowPage(2);
    auto* edit4 = Find<QLineEdit>("Edit4");
    edit4->setFocus();
    // With the cursor inside the text, Backspace and Delete each have a character they could
    // remove; at either end one of them would prove nothing.
    edit4->setCursorPosition(3);
    QTest::keyClicks(edit4, QStringLiteral("abc"));
    QTest::keyClick(edit4, Qt::Key_Backspace);
    QTest::keyClick(edit4, Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(QStringLiteral("/etc"));
    QTest::keyClick(edit4, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit4, Qt::Key_Insert, Qt::ShiftModifier);
    // Cutting works on a selection, so without one the Ctrl+X below would leave the text alone in
    // any line edit.
    edit4->selectAll();
    QTest::keyClick(edit4, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit4, Qt::Key_Delete);
    QCOMPARE(edit4->text(), QStringLiteral("/tmp/写真"));
  }

  // The columns run from the stored path and the final radio button, through the chooser and its
  // answer, to the text expected in Edit4 and the path saved by OK. The last two can differ: with
  // the start-up folder chosen the field keeps "/tmp/a" while the saved path is empty. Cancelling
  // the chooser empties the field, so "/tmp/a" is gone after OK.
  void theSaveFolderFollowsTheRadioButtonsAndTheChooser_data() {
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<std::optional<QString>>("picked");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("savePath");
    using Pick = std::optional<QString>;
    QTest::newRow("start-up folder chosen") << "/tmp/a"
                                            << "RadioButton1" << false << Pick() << "/tmp/a"
                                            << "";
    QTest::newRow("back to other keeps the text") << "/tmp/a"
                                                  << "RadioButton2" << false << Pick() << "/tmp/a"
                                                  << "/tmp/a";
    QTest::newRow("other, folder picked") << ""
                                          << "RadioButton2" << true << Pick("/srv/pics") << "/srv/pics"
                                          << "/srv/pics";
    QTest::newRow("other, chooser cancelled") << "/tmp/a"
                                              << "RadioButton2" << true << Pick() << ""
                                              << "";
    QTest::newRow("other, nothing typed") << ""
                                          << "RadioButton2" << false << Pick() << ""
                                          << "";
  }
  void theSaveFolderFollowsTheRadioButtonsAndTheChooser() {
    QFETCH(QString, opened);
    QFETCH(QString, radio);
    QFETCH(bool, choose);
    QFETCH(std::optional<QString>, picked);
    QFETCH(QString, field);
    QFETCH(QString, savePath);
    state_.FSavePath = opened;
    pickers_.folderAnswer = picked;
    Open();
    QCOMPARE(Find<QRadioButton>("RadioButton1")->isChecked(), opened.isEmpty());
    QCOMPARE(Find<QPushButton>("Button5")->isEnabled(), !opened.isEmpty());
    // The opposite button is checked first so that the wanted one really changes; checking a
    // button that is already checked sends no signal.
    Find<QRadioButton>(radio == "RadioButton1" ? "RadioButton2" : "RadioButton1")->setChecked(true);
    Find<QRadioButton>(qPrintable(radio))->setChecked(true);
    const bool other = radio == "RadioButton2";
    QCOMPARE(Find<QLineEdit>("Edit4")->isEnabled(), other);
    QCOMPARE(Find<QPushButton>("Button5")->isEnabled(), other);
    if (choose) Click("Button5");
    QCOMPARE(pickers_.folderRuns, choose ? 1 : 0);
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), field);
    Click("Button1");
    QCOMPARE(state_.FSavePath, savePath);
    Open();
    // Only the path is stored, not the radio button: "other" with nothing typed reopens as the
    // start-up folder.
    QCOMPARE(Find<QRadioButton>("RadioButton1")->isChecked(), savePath.isEmpty());
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), savePath);
  }

  // Steps before the eraser size have taken effect, the save folder has not; the dialog stays open, with
  // the hot key resting again, and a corrected field goes through.
  void aSizeThatIsNoIntegerStopsOkPartWay_data() {
    // OK reads the width from Edit3 before the height from Edit2. A bad width leaves both stored
    // sizes alone; with a bad height the new width of 80 is already stored while the height is
    // still 28.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("widthTaken");
    QTest::newRow("width") << "Edit3" << false;
    QTest::newRow("height") << "Edit2" << true;
  }
  void aSizeThatIsNoIntegerStopsOkPartWay() {
    QFETCH(QString, field);
    QFETCH(bool, widthTaken);
    Open();
    Find<QScrollBar>("ScrollBar1")->setValue(77);
    Find<QCheckBox>("ToumeiChk")->click();
    Find<QScrollBar>("ScrollBar2")->setValue(44);
    Find<QRadioButton>("RadioButton1")->setChecked(true);
    // Both fields get valid numbers first, so that only the field named by the row is at fault and
    // the other one's value can be followed.
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("80"));
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("40"));
    Find<QLineEdit>(qPrintable(field))->setText(QStringLiteral("abc"));
    ShowPage(2);
    Find<QLineEdit>("HotKey1")->setFocus();
    QTest::keyClick(Find<QLineEdit>("HotKey1"), Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier);
    Click("Button1");
    QCOMPARE(errors_->shown(), QStringList{QStringLiteral("'abc' は整数ではありません.")});
    QVERIFY(dialog_->isVisible());
    QCOMPARE(state_.FPenWidth, 77);
    QVERIFY(!state_.FMarker);
    QCOMPARE(font_.Size, 44);
    QCOMPARE(state_.FHotKeyText, QStringLiteral("Ctrl+Alt+F2"));
    QCOMPARE(state_.FEraserWidth, widthTaken ? 80 : 55);
    QCOMPARE(state_.FEraserHeight, 28);
    QCOMPARE(state_.FSavePath, QStringLiteral("/tmp/写真"));
    QVERIFY(eraserSizes_.empty());
    // The hot key was registered before the bad size was reached; as the dialog stays open, it is
    // suspended again right after.
    QCOMPARE(log_.mid(log_.size() - 2), (QStringList{"register Ctrl+Alt+F2", "suspend"}));

    // Leading blanks are accepted: "  12" counts as 12.
    Find<QLineEdit>(qPrintable(field))->setText(QStringLiteral("  12"));
    Click("Button1");
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(errors_->shown().size(), 1);
    // The corrected field gives 12 and the other keeps what was typed: 12 by 40 for the width row,
    // 80 by 12 for the height row.
    const QSize size = field == "Edit3" ? QSize(12, 40) : QSize(80, 12);
    QCOMPARE(QSize(state_.FEraserWidth, state_.FEraserHeight), size);
    QCOMPARE(eraserSizes_, std::vector<QSize>{size});
    QCOMPARE(state_.FSavePath, QString());
    QCOMPARE(log_.back(), QStringLiteral("register Ctrl+Alt+F2"));
  }

  void cancelTheCloseBoxAndEscBringBackTheHotKeyAndChangeNothing_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Esc") << 2;
  }
  void cancelTheCloseBoxAndEscBringBackTheHotKeyAndChangeNothing() {
    QFETCH(int, way);
    // Copies, since the dialog works with state_ and font_ themselves and a stray write would
    // otherwise be compared with itself.
    const OverlayState before = state_;
    const TFont beforeFont = font_;
    OpenActive();
    Find<QScrollBar>("ScrollBar1")->setValue(200);
    // Text that OK would reject: leaving by any of these ways must not read the field, so no error
    // may appear.
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("abc"));
    Find<QCheckBox>("CheckBox2")->click();
    if (way == 0) Click("Button2");
    if (way == 1) QVERIFY(dialog_->close());
    if (way == 2) QTest::keyClick(Find<QWidget>("TreeView1"), Qt::Key_Escape);
    QVERIFY(!dialog_->isVisible());
    // The old hot key is restored and not registered anew; a "register" entry would mean that the
    // settings had been applied.
    QCOMPARE(log_, (QStringList{"suspend", "restore"}));
    QVERIFY(state_ == before);
    QVERIFY(SameFont(font_, beforeFont));
    QVERIFY(eraserSizes_.empty());
    QVERIFY(errors_->shown().isEmpty());
  }

  // Where the desktop takes the keys (Wayland), the field cannot take one and says where to bind the way
  // back; what the file holds stays as it was.
  void whereTheDesktopTakesTheKeysTheFieldSaysHowToBindTheToggle() {
    state_.FHotKeyText = QStringLiteral("Alt+Q");
    SettingsDialog::Actions actions;
    actions.hotKeysByDesktop = true;
    // Built here because Open leaves hotKeysByDesktop at its default. The dialog is never shown,
    // so these checks rest on what its constructor sets up.
    dialog_ = std::make_unique<SettingsDialog>(state_, font_, std::move(actions), pickers_.Make());
    auto* field = Find<QLineEdit>("HotKey1");
    QVERIFY(!field->isEnabled());
    QVERIFY(field->toolTip().contains(QStringLiteral("potrina --toggle")));
    QVERIFY(!field->placeholderText().isEmpty());
    QCOMPARE(field->text(), QStringLiteral("Alt+Q"));
  }

  void aNodeShowsItsPageAloneAndHelpAsksForTheHelpPage() {
    Open();
    auto* tree = Find<QTreeWidget>("TreeView1");
    // The dialog opens on node 0, so starting at 2 makes every step a real change of the current
    // item.
    for (int node : {2, 3, 1, 0}) {
      tree->setCurrentItem(tree->topLevelItem(node));
      for (int page = 0; page < 4; ++page)
        QCOMPARE(Find<QWidget>(qPrintable(QStringLiteral("Panel%1").arg(page + 1)))->isVisible(),
                 page == node);
    }
    // A node of another caption shows no page.
    tree->topLevelItem(3)->setText(0, QStringLiteral("その他"));
    tree->setCurrentItem(tree->topLevelItem(3));
    // The page is found by the node's caption and not by its position: the fourth node, renamed,
    // no longer brings up Panel4.
    for (int page = 1; page <= 4; ++page)
      QVERIFY(!Find<QWidget>(qPrintable(QStringLiteral("Panel%1").arg(page)))->isVisible());
    Click("Button3");
    QCOMPARE(help_, 1);
    QVERIFY(dialog_->isVisible());
  }

  // What a keyboard user does to reach the pen width from the tree (the end-to-end test does the same).
  void theKeyboardReachesTheMarkerSwitchAndTheWidthFromTheTree() {
    OpenActive();
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("TreeView1"));
    // Down moves from the about node to the pen node, and two Tabs then reach the switch. The test
    // is tied to the tab order, so a new control in between changes the count.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Tab})
      QTest::keyClick(QApplication::focusWidget(), key);
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("ToumeiChk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!Find<QCheckBox>("ToumeiChk")->isChecked());
    // The number of Tabs depends on the switch being off: the hidden colour list drops out of the
    // tab order and ClBtn, now enabled, can take the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("ScrollBar1"));
    // Home goes to the minimum of 1 and each PageDown adds a page step of 10, giving 1 + 10 + 10 =
    // 21.
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown})
      QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(state_.FPenWidth, 21);
    QVERIFY(!state_.FMarker);
  }

 private:
  // A wrong name or type aborts the whole run, so callers use the result unchecked. The dialog
  // owns the widget, and the pointer is dead after the next Open.
  template <class Widget>
  Widget* Find(const char* name) const {
    auto* widget = dialog_->findChild<Widget*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }

  TColor Swatch(const char* frame) const { return Find<ColourSwatch>(frame)->Color(); }

  void Open() {
    // The old dialog is destroyed before the new one is built, so two never exist together.
    // state_, font_ and log_ are left alone: settings carry over to the new dialog and the log
    // keeps growing, while help_ starts again at 0.
    dialog_.reset();
    SettingsDialog::Actions actions;
    actions.suspendHotKey = [this] { log_ << "suspend"; };
    actions.restoreHotKey = [this] { log_ << "restore"; };
    // OK runs the real ApplySettings on the test's own state and font; only the registration of
    // the hot key is replaced, by a log entry.
    actions.apply = [this](const SettingsDialog& Form3) {
      ApplySettings(Form3, state_, font_, [this](TShortCut c) { log_ << "register " + ShortCutToText(c); });
    };
    actions.resizeEraserBlock = [this](QSize size) { eraserSizes_.push_back(size); };
    actions.help = [this] { ++help_; };
    help_ = 0;
    // The picker functions point back at pickers_ and read its answers when called, so an answer
    // may still be set after opening.
    dialog_ = std::make_unique<SettingsDialog>(state_, font_, std::move(actions), pickers_.Make());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }

  // For tests that send keys or check the focus: an exposed window is not necessarily the active
  // one.
  void OpenActive() {
    Open();
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
  }

  void ShowPage(int node) {
    auto* tree = Find<QTreeWidget>("TreeView1");
    tree->setCurrentItem(tree->topLevelItem(node));
  }

  // Sends a real mouse click, so a disabled button does not react, just as for the user.
  void Click(const char* button) { QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton); }

  // As the user picks it from the list.
  void Choose(QComboBox* combo, const char* caption) {
    const int index = combo->findText(QString::fromUtf8(caption));
    combo->setCurrentIndex(index);
    // Setting the index from code does not emit textActivated, which Qt reserves for picks by the
    // user, so it is sent by hand for the dialog's handlers to run.
    emit combo->textActivated(combo->itemText(index));
  }

  OverlayState state_;
  TFont font_;
  ScriptedPickers pickers_;
  // Hot key events in the order they happened: "suspend", "restore", or "register " followed by
  // the shortcut's text.
  QStringList log_;
  std::vector<QSize> eraserSizes_;
  int help_ = 0;
  std::unique_ptr<ErrorBoxRecorder> errors_;
  // Declared last so that it is destroyed first, before the state, pickers and log its callbacks
  // refer to.
  std::unique_ptr<SettingsDialog> dialog_;
};

POTRINA_TEST_CASE(SettingsDialogTest)
#include "settings_dialog_test.moc"
