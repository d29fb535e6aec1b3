/*
 * Drives a TextInputDialog through its own widgets, found by object name, and checks what it shows
 * and what it writes back to the state and font it was opened on. Before each test or data row,
 * init fills state_ and font_ and keeps copies of them; the test then opens the dialog, types,
 * clicks or presses keys, and compares. Font and colour pickers are scripted, and error boxes are
 * recorded instead of shown, except in the one test that wants a real box. OK writes into the
 * fixture's state_ and font_, while Cancel and the close box must leave both equal to the copies.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "core/color_text.h"
#include "core/overlay_state.h"
#include "scripted_pickers.h"
#include "test_cases.h"
#include "ui/text_input_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// A colour without a name, so that its field has to open as hexadecimal text, $0080FFFF.
constexpr TColor kSkyShadow = 0x0080FFFF;
// The exact message for the word "red", which is no colour name here: those carry the cl prefix,
// as in clRed. Text that is not a name is taken as a number, and this is the complaint when that
// fails too.
const QString kNotAnIntegerRed = QStringLiteral("'red' は整数ではありません.");

// Stands in for the platform's pickers: remembers what each was primed with, answers as told.
enum class Outcome { Ok, Cancel, StaysOpen };

}  // namespace

// QFETCH and addColumn need these types known to Qt's meta-type system, and the macro has to stand
// at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(std::optional<TColor>)

// The text input dialog on its own, offscreen, over a state and canvas font of the test's.
class TextInputDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every data row as well, so no row sees what an earlier one wrote. The values
  // differ from what the tests enter later: the offset 7, for instance, can be told from the
  // slider's opening 0 and from the -4 of ChangeEverything. The font's Name stays as TFont{} sets
  // it.
  void init() {
    state_ = OverlayState{};
    state_.FFontColor = clRed;
    state_.FShadowColor = kSkyShadow;
    state_.FShadowText = false;
    state_.FShadowOffset = 7;
    state_.FStampText = QStringLiteral("前の文字");
    font_ = TFont{};
    font_.Size = 14;
    font_.Style = fsBold | fsItalic;
    font_.Pitch = fpFixed;
    font_.Color = 0x00123456;
    pickers_ = ScriptedPickers{};
    errors_ = std::make_unique<ErrorBoxRecorder>();
    // Taken last, once every field is set. A test that changes state_ after this point can no
    // longer use Untouched.
    opened_ = state_;
    openedFont_ = font_;
  }
  void cleanup() {
    dialog_.reset();
    errors_.reset();
  }

  void controlsCarryTheirNamesCaptionsAndHints() {
    Open();
    QCOMPARE(dialog_->objectName(), QStringLiteral("Form7"));
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("テキスト入力"));
    QVERIFY(dialog_->isModal());
    QVERIFY(dialog_->windowFlags() & Qt::WindowStaysOnTopHint);
    // A null captionProperty skips the caption check, for controls whose text depends on the
    // state, the font or the slider. The hint is compared for every row, so an empty one means
    // that there must be no tool tip.
    const struct {
      const char* name;
      const char* kind;
      const char* captionProperty;
      QString caption;
      QString hint;
    } controls[] = {
        {"Edit1", "QLineEdit", "text", "", "文字を入力して下さい"},
        {"GroupBox1", "QGroupBox", "title", "色の設定", ""},
        {"Label1", "QLabel", "text", "色の設定：", "フォントの色を設定できます"},
        {"Edit2", "QLineEdit", nullptr, "", ""},
        {"ShadowCheck", "QCheckBox", "text", "影付", ""},
        {"Label4", "QLabel", "text", "陰色の設定：", "フォントの色を設定できます"},
        {"Edit3", "QLineEdit", nullptr, "", ""},
        {"Label5", "QLabel", "text", "フォントの種類：", ""},
        {"Edit4", "QLineEdit", nullptr, "", ""},
        {"Label6", "QLabel", nullptr, "", ""},
        {"Label2", "QLabel", "text", "影の位置：", ""},
        {"TrackBar1", "QSlider", nullptr, "", ""},
        {"Label3", "QLabel", nullptr, "", ""},
        {"Button1", "QPushButton", "text", "OK", ""},
        {"Button2", "QPushButton", "text", "Cancel", ""},
    };
    // The control's name goes along as the failure message, since a line number alone would not
    // tell which row of the table failed.
    for (const auto& c : controls) {
      auto* widget = dialog_->findChild<QWidget*>(c.name);
      QVERIFY2(widget, c.name);
      QVERIFY2(widget->inherits(c.kind), c.name);
      if (c.captionProperty) QCOMPARE(widget->property(c.captionProperty).toString(), c.caption);
      QCOMPARE(widget->toolTip(), c.hint);
    }
    QVERIFY(Find<QLabel>("Label3")->font().bold());
    QVERIFY(Find<QLabel>("Label6")->font().bold());
    QVERIFY(Find<QPushButton>("Button1")->isDefault());
    QVERIFY(!Find<QPushButton>("Button2")->isDefault());
    auto* slider = Find<QSlider>("TrackBar1");
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), -19);
    QCOMPARE(slider->maximum(), 20);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(slider->tickInterval(), 1);
  }

  // Rows top to bottom, each read left to right; nothing overlaps, nothing is cut short, and the window
  // cannot be resized. Run at scale 1 and 2 by the build.
  void controlsStayInTheirArrangementAtTheDesignedSize() {
    Open();
    // The designed size is a lower limit, as fonts may need more room; equal minimum and maximum
    // sizes are what fix the window.
    QVERIFY(dialog_->width() >= 258 && dialog_->height() >= 229);
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
    const std::vector<std::vector<const char*>> formRows = {{"Edit1"},
                                                            {"GroupBox1"},
                                                            {"Label5", "Edit4", "Label6"},
                                                            {"Label2", "TrackBar1", "Label3"},
                                                            {"Button1", "Button2"}};
    // Checked apart from the form's rows because these controls are children of the group box, and
    // their geometry is relative to it.
    const std::vector<std::vector<const char*>> groupRows = {
        {"Label1", "Edit2"}, {"ShadowCheck"}, {"Label4", "Edit3"}};
    CheckRows(dialog_.get(), formRows);
    CheckRows(Find<QGroupBox>("GroupBox1"), groupRows);
    // The captions with fixed text must get at least the width they ask for, or they would be cut
    // off.
    for (const char* name : {"Label1", "Label4", "Label5", "Label2"}) {
      auto* label = Find<QLabel>(name);
      QVERIFY2(label->width() >= label->sizeHint().width(), name);
    }
    // Label3 has room for its widest text without the slider giving way.
    auto* slider = Find<QSlider>("TrackBar1");
    // Measured while Label3 shows "0". At -19 it holds three characters, the longest text in the
    // range, and the slider must keep this width.
    const int sliderWidth = slider->width();
    slider->setValue(-19);
    // Gives the layout a turn to react to the longer text; without it the old widths would be
    // read.
    QApplication::processEvents();
    QCOMPARE(slider->width(), sliderWidth);
    QVERIFY(Find<QLabel>("Label3")->width() >= Find<QLabel>("Label3")->sizeHint().width());
  }

  void opensCentredOnThePrimaryScreen() {
    Open();
    const QPoint offCentre =
        dialog_->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    // Centres are whole pixels, so an even and an odd size can differ by one. Distances in x and y
    // are added, which allows one pixel in one direction only.
    QVERIFY2(offCentre.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
  }

  void opensFromTheStateWithAnEmptyTextAndTheSliderAtZero() {
    state_.FShadowText = true;
    Open();
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), QString());
    // The state holds an offset of 7, yet the slider does not take it up.
    QCOMPARE(Find<QSlider>("TrackBar1")->value(), 0);
    QCOMPARE(Find<QLabel>("Label3")->text(), QStringLiteral("0"));
    auto* edit4 = Find<QLineEdit>("Edit4");
    QCOMPARE(edit4->text(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(edit4->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QVERIFY(edit4->font().bold() && edit4->font().italic());
    QVERIFY(!edit4->font().underline() && !edit4->font().strikeOut());
    QCOMPARE(Find<QLabel>("Label6")->text(), QStringLiteral("14"));
    QVERIFY(Find<QCheckBox>("ShadowCheck")->isChecked());
  }

  // Three forms of the same conversion: a colour with a name shows the name, one without shows a
  // dollar sign and eight hexadecimal digits, and a system colour, marked by its high bit, shows
  // its own name.
  void colourFieldsOpenAsColourText_data() {
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("named") << clRed << "clRed";
    QTest::newRow("unnamed") << kSkyShadow << "$0080FFFF";
    QTest::newRow("system colour") << TColor(0x80000005) << "clWindow";
  }
  void colourFieldsOpenAsColourText() {
    QFETCH(TColor, colour);
    QFETCH(QString, text);
    // One colour goes into both fields, so a single row covers the text colour and the shadow
    // colour.
    state_.FFontColor = colour;
    state_.FShadowColor = colour;
    Open();
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), text);
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), text);
  }

  void theSliderOpensAtZeroEveryTimeAndOkStoresItsPosition() {
    Open();
    Find<QSlider>("TrackBar1")->setValue(5);
    Click("Button1");
    QCOMPARE(state_.FShadowOffset, 5);
    // The second dialog opens on a state whose offset is now 5 but starts at 0 again, so an OK
    // without touching the slider replaces the 5 with 0.
    Open();
    QCOMPARE(Find<QSlider>("TrackBar1")->value(), 0);
    QCOMPARE(Find<QLabel>("Label3")->text(), QStringLiteral("0"));
    Click("Button1");
    QCOMPARE(state_.FShadowOffset, 0);
  }

  // The slider runs from -19 to 20 and stops at its ends: End gives 20 and a further Right changes
  // nothing, and after Home neither Left nor Down goes below -19.
  void label3FollowsTheSliderKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << "1";
    QTest::newRow("left twice") << QList<int>{Qt::Key_Left, Qt::Key_Left} << "-2";
    QTest::newRow("end") << QList<int>{Qt::Key_End} << "20";
    QTest::newRow("beyond the end") << QList<int>{Qt::Key_End, Qt::Key_Right} << "20";
    QTest::newRow("home") << QList<int>{Qt::Key_Home} << "-19";
    QTest::newRow("beyond home") << QList<int>{Qt::Key_Home, Qt::Key_Left, Qt::Key_Down} << "-19";
  }
  void label3FollowsTheSliderKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, shown);
    OpenActive();
    auto* slider = Find<QSlider>("TrackBar1");
    slider->setFocus();
    for (int key : keys) QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(Find<QLabel>("Label3")->text(), shown);
    // The label is compared first, then the slider itself, so a label that follows a wrong
    // position is noticed too.
    QCOMPARE(QString::number(slider->value()), shown);
  }

  void okAcceptsColourTextAndRejectsOtherWords_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // An empty optional marks text that OK must refuse. In the numbers red is the lowest byte: 255
    // is 0x000000FF, which is clRed, and $0000FF00 is lime.
    QTest::addColumn<std::optional<TColor>>("stored");
    for (const char* field : {"Edit2", "Edit3"}) {
      QTest::addRow("%s clLime", field) << field << "clLime" << std::optional<TColor>(kLime);
      QTest::addRow("%s decimal", field) << field << "255" << std::optional<TColor>(clRed);
      QTest::addRow("%s hexadecimal", field) << field << "$0000FF00" << std::optional<TColor>(kLime);
      QTest::addRow("%s red", field) << field << "red" << std::optional<TColor>();
    }
  }
  void okAcceptsColourTextAndRejectsOtherWords() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(std::optional<TColor>, stored);
    // Neither colour is one that a row stores, so a write can be told from a field left alone.
    state_.FFontColor = 0x00010203;
    state_.FShadowColor = 0x00040506;
    // The shadow has to be ticked, since OK reads Edit3 only then; unticked, the bad word in it
    // would pass.
    state_.FShadowText = true;
    const OverlayState before = state_;
    Open();
    Find<QLineEdit>(qPrintable(field))->setText(typed);
    Click("Button1");
    const TColor written = field == "Edit2" ? state_.FFontColor : state_.FShadowColor;
    const TColor old = field == "Edit2" ? before.FFontColor : before.FShadowColor;
    if (stored) {
      QCOMPARE(errors_->shown(), QStringList());
      QCOMPARE(written, *stored);
      QVERIFY(!dialog_->isVisible());
    } else {
      QCOMPARE(errors_->shown(), QStringList{kNotAnIntegerRed});
      QCOMPARE(written, old);
      QVERIFY(dialog_->isVisible());
    }
  }

  // OK reads the text colour before it writes anything, so a bad word there must leave the state
  // and the font whole, although every other control has been changed as well.
  void aBadTextColourStopsOkBeforeAnythingIsWritten() {
    Open();
    ChangeEverything();
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("red"));
    Click("Button1");
    QCOMPARE(errors_->shown(), QStringList{kNotAnIntegerRed});
    QVERIFY(dialog_->isVisible());
    QVERIFY(Untouched());

    // Corrected, the same dialog goes through.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("clLime"));
    Click("Button1");
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(state_.FFontColor, kLime);
  }

  // OK works step by step and takes nothing back. When it reaches the bad shadow colour, the text
  // colour, offset, font and shadow tick have already been written and stay so; only the shadow
  // colour keeps its old value.
  void aBadShadowColourStopsOkAfterTheStepsBeforeIt() {
    Open();
    ChangeEverything();
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("red"));
    Click("Button1");
    QCOMPARE(errors_->shown(), QStringList{kNotAnIntegerRed});
    QVERIFY(dialog_->isVisible());
    QCOMPARE(state_.FFontColor, kLime);
    QCOMPARE(state_.FShadowOffset, -4);
    QCOMPARE(font_.Name, QStringLiteral("DejaVu Serif"));
    QCOMPARE(font_.Size, 30);
    QCOMPARE(font_.Style, TFontStyles(0));
    QVERIFY(state_.FShadowText);
    QCOMPARE(state_.FShadowColor, kSkyShadow);
    // Not a sign of where OK stopped: a successful OK leaves the stamp text alone too.
    QCOMPARE(state_.FStampText, QStringLiteral("前の文字"));
  }

  // The dialog stays on top; a box of its own would open behind it, out of reach.
  void theErrorBoxOpensOverTheDialog() {
    // With the recorder gone, the error comes up as a real message box whose parent can be
    // examined.
    errors_.reset();
    OpenActive();
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("red"));
    QWidget* owner = nullptr;
    QString text;
    // Has to be set up before the click, because the click does not return while the modal box is
    // open. The callback notes owner and text, then accepts the box so that the test can go on.
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
      owner = box->parentWidget();
      text = box->text();
      box->accept();
    });
    Click("Button1");
    QCOMPARE(owner, dialog_.get());
    QCOMPARE(text, kNotAnIntegerRed);
    QVERIFY(dialog_->isVisible());
  }

  void okWithTheShadowUntickedIgnoresTheShadowField() {
    state_.FShadowText = true;
    Open();
    Find<QCheckBox>("ShadowCheck")->setChecked(false);
    // Would be refused if it were read. With the box unticked OK goes through, and the stored
    // shadow colour stays.
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("garbage"));
    Click("Button1");
    QCOMPARE(errors_->shown(), QStringList());
    QVERIFY(!dialog_->isVisible());
    QVERIFY(!state_.FShadowText);
    QCOMPARE(state_.FShadowColor, kSkyShadow);
  }

  void okWritesTheFontButNotItsColourOrPitch() {
    // A plain font apart from underline and strike-out. The bold and italic set by init must be
    // gone afterwards, which shows that the style is replaced and not added to.
    pickers_.fontAnswer = QFont(QStringLiteral("DejaVu Serif"), 30);
    pickers_.fontAnswer->setUnderline(true);
    pickers_.fontAnswer->setStrikeOut(true);
    Open();
    DoubleClick("Edit4");
    Click("Button1");
    QCOMPARE(font_.Name, QStringLiteral("DejaVu Serif"));
    QCOMPARE(font_.Size, 30);
    QCOMPARE(font_.Style, TFontStyles(fsUnderline | fsStrikeOut));
    // The picker's answer has no say in these two: pitch and colour must still be what init gave
    // the font.
    QCOMPARE(font_.Pitch, fpFixed);
    QCOMPARE(font_.Color, TColor(0x00123456));
  }

  void aHandTypedFaceIsIgnored() {
    Open();
    auto* edit4 = Find<QLineEdit>("Edit4");
    edit4->selectAll();
    // The typed name does show in the field, but OK takes the font the dialog holds, which only
    // the picker changes.
    QTest::keyClicks(edit4, QStringLiteral("DejaVu Serif"));
    QCOMPARE(edit4->text(), QStringLiteral("DejaVu Serif"));
    Click("Button1");
    QCOMPARE(font_.Name, QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(font_.Style, TFontStyles(fsBold | fsItalic));
  }

  void theFontPickerIsPrimedAndItsPickShowsInTheField() {
    QFont picked(QStringLiteral("DejaVu Serif"), 22);
    picked.setUnderline(true);
    pickers_.fontAnswer = picked;
    Open();
    DoubleClick("Edit4");
    // The picker was asked once, and fontPrimes keeps the font it was opened with: the canvas
    // font's face, size 14, bold and italic.
    QCOMPARE(pickers_.fontPrimes.size(), size_t(1));
    const QFont& primed = pickers_.fontPrimes.front();
    QCOMPARE(primed.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(primed.pointSize(), 14);
    QVERIFY(primed.bold() && primed.italic() && !primed.underline() && !primed.strikeOut());

    auto* edit4 = Find<QLineEdit>("Edit4");
    QCOMPARE(edit4->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(edit4->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(!edit4->font().bold() && !edit4->font().italic() && edit4->font().underline());
    QCOMPARE(Find<QLabel>("Label6")->text(), QStringLiteral("22"));

    // The next pick starts from the last one.
    pickers_.fontAnswer.reset();
    DoubleClick("Edit4");
    QCOMPARE(pickers_.fontPrimes.back().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(pickers_.fontPrimes.back().pointSize(), 22);
    QVERIFY(pickers_.fontPrimes.back().underline());
  }

  // No answer is set, so the picker opens and is cancelled; face, style and size must all show as
  // before.
  void aCancelledFontPickerChangesNothing() {
    Open();
    DoubleClick("Edit4");
    QCOMPARE(pickers_.fontPrimes.size(), size_t(1));
    auto* edit4 = Find<QLineEdit>("Edit4");
    QCOMPARE(edit4->text(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(edit4->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QVERIFY(edit4->font().bold() && edit4->font().italic());
    QCOMPARE(Find<QLabel>("Label6")->text(), QStringLiteral("14"));
  }

  // The bad-text rows still carry an answer, lime: if the picker opened after all, the field would
  // change to clLime and give it away. In the other rows an empty answer means Cancel.
  void theColourPickerIsPrimedFromItsField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<std::optional<TColor>>("answer");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("pickerOpens");
    QTest::newRow("Edit2 picked") << "Edit2"
                                  << "clRed" << std::optional<TColor>(0x00123456) << "$00123456" << true;
    QTest::newRow("Edit3 picked") << "Edit3"
                                  << "$0080FFFF" << std::optional<TColor>(kLime) << "clLime" << true;
    QTest::newRow("Edit2 cancelled") << "Edit2"
                                     << "clRed" << std::optional<TColor>() << "clRed" << true;
    QTest::newRow("Edit3 cancelled") << "Edit3"
                                     << "$0080FFFF" << std::optional<TColor>() << "$0080FFFF" << true;
    QTest::newRow("Edit2 bad text") << "Edit2"
                                    << "red" << std::optional<TColor>(kLime) << "red" << false;
    QTest::newRow("Edit3 bad text") << "Edit3"
                                    << "red" << std::optional<TColor>(kLime) << "red" << false;
  }
  void theColourPickerIsPrimedFromItsField() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(std::optional<TColor>, answer);
    QFETCH(QString, after);
    QFETCH(bool, pickerOpens);
    pickers_.colourAnswer = answer;
    Open();
    auto* edit = Find<QLineEdit>(qPrintable(field));
    edit->setText(before);
    DoubleClick(qPrintable(field));
    QCOMPARE(edit->text(), after);
    if (pickerOpens) {
      QCOMPARE(errors_->shown(), QStringList());
      QCOMPARE(pickers_.colourPrimes.size(), size_t(1));
      // Turning the primed colour back into text works as a check because these rows use the very
      // form ColorToString gives, a name or eight hexadecimal digits. A row starting from 255
      // would come back as clRed and fail.
      QCOMPARE(ColorToString(pickers_.colourPrimes.front()), before);
    } else {
      // The word is refused before any picker opens, with the same message that OK gives.
      QCOMPARE(errors_->shown(), QStringList{kNotAnIntegerRed});
      QVERIFY(pickers_.colourPrimes.empty());
    }
    QVERIFY(dialog_->isVisible());
  }

  void cancelChangesNothingAndLeavesASpace() {
    CreateDialog();
    // exec() blocks until the dialog closes, so the steps are queued beforehand and run from its
    // event loop. They must end by closing the dialog, or exec() would not return.
    QTimer::singleShot(0, this, [this] {
      Type(QStringLiteral("テスト"));
      ChangeEverything();
      Find<QPushButton>("Button2")->click();
    });
    dialog_->exec();
    // Cancel puts a single space in place of what was typed, so the caller reads that and not an
    // empty text.
    QCOMPARE(dialog_->Edit1Text(), QStringLiteral(" "));
    QVERIFY(Untouched());
  }

  void theCallerReadsTheTypedTextAfterOk() {
    CreateDialog();
    QTimer::singleShot(0, this, [this] {
      Type(QStringLiteral("テスト"));
      Find<QPushButton>("Button1")->click();
    });
    dialog_->exec();
    QCOMPARE(dialog_->Edit1Text(), QStringLiteral("テスト"));
    QCOMPARE(state_.FStampText, QStringLiteral("前の文字"));  // the caller's to set
  }

  // Closing is a third way out: the typed text stays, where Cancel would leave a space, and
  // nothing is stored, where OK would write the changed controls.
  void theCloseBoxRunsNeitherOkNorCancel() {
    Open();
    Type(QStringLiteral("途中"));
    ChangeEverything();
    QVERIFY(dialog_->close());
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(dialog_->Edit1Text(), QStringLiteral("途中"));
    QVERIFY(Untouched());
  }

  // Outcome tells the three endings apart. Enter goes to the default button OK from the fields,
  // the slider and the check box alike, and only focus on Cancel redirects it.
  void enterIsOkUnlessCancelHasTheFocusAndEscDoesNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return) << Outcome::Ok;
    QTest::newRow("keypad Enter in Edit4") << "Edit4" << int(Qt::Key_Enter) << Outcome::Ok;
    QTest::newRow("Enter on the slider") << "TrackBar1" << int(Qt::Key_Return) << Outcome::Ok;
    QTest::newRow("Enter on the check box") << "ShadowCheck" << int(Qt::Key_Return) << Outcome::Ok;
    QTest::newRow("Enter on OK") << "Button1" << int(Qt::Key_Return) << Outcome::Ok;
    QTest::newRow("Enter on Cancel") << "Button2" << int(Qt::Key_Return) << Outcome::Cancel;
    QTest::newRow("Esc in Edit1") << "Edit1" << int(Qt::Key_Escape) << Outcome::StaysOpen;
    QTest::newRow("Esc on Cancel") << "Button2" << int(Qt::Key_Escape) << Outcome::StaysOpen;
  }
  void enterIsOkUnlessCancelHasTheFocusAndEscDoesNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Outcome, outcome);
    // Keyboard focus needs an active window; merely shown, the dialog might not report target as
    // the focus widget.
    OpenActive();
    Type(QStringLiteral("abc"));
    // Makes OK visible in the state: the text colour turns from red to lime if it ran, and stays
    // red otherwise.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("clLime"));
    auto* target = Find<QWidget>(qPrintable(focus));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // The keypad's Enter arrives with this modifier on a real keyboard, so the simulated key
    // carries it too.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    switch (outcome) {
      case Outcome::Ok:
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->Edit1Text(), QStringLiteral("abc"));
        QCOMPARE(state_.FFontColor, kLime);
        break;
      case Outcome::Cancel:
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->Edit1Text(), QStringLiteral(" "));
        QVERIFY(Untouched());
        break;
      case Outcome::StaysOpen:
        QVERIFY(dialog_->isVisible());
        QCOMPARE(dialog_->Edit1Text(), QStringLiteral("abc"));
        QVERIFY(Untouched());
        break;
    }
  }

  // The text is stamped as one line: a pasted text goes in up to its first line break.
  void aPasteIntoTheTextFieldStopsAtTheFirstLineBreak_data() {
    // Each row pastes into "XY" with the cursor after the X. For "ab\ncd" only ab goes in, giving
    // XabY with the cursor at 3; a leading break leaves nothing to insert, so XY and 1 remain.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("cursor");
    QTest::newRow("one line") << "ab"
                              << "XabY" << 3;
    QTest::newRow("two lines") << "ab\ncd"
                               << "XabY" << 3;
    QTest::newRow("CR LF") << "ab\r\ncd\r\n"
                           << "XabY" << 3;
    QTest::newRow("leading break") << "\nab"
                                   << "XY" << 1;
    // The text XYYY would look the same wherever the two letters went in, so here the cursor is
    // what tells that they landed at position 1 and moved it to 3.
    QTest::newRow("repeated letters") << "YY\nY"
                                      << "XYYY" << 3;
  }
  void aPasteIntoTheTextFieldStopsAtTheFirstLineBreak() {
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    QFETCH(int, cursor);
    Open();
    auto* edit1 = Find<QLineEdit>("Edit1");
    Type(QStringLiteral("XY"));
    edit1->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(pasted);
    edit1->paste();
    QCOMPARE(edit1->text(), held);
    QCOMPARE(edit1->cursorPosition(), cursor);
    // Typing after the paste shows that the cursor is really there and that Edit1Text follows:
    // XabY with the cursor at 3 becomes Xab!Y.
    Type(QStringLiteral("!"));
    QCOMPARE(dialog_->Edit1Text(), held.left(cursor) + u'!' + held.mid(cursor));
  }

  void tabWalksTheControlsInOrderFromTheTextField() {
    OpenActive();
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("Edit1"));
    QStringList visited;
    // Eight steps, one more than the other stops, so the last must arrive back at Edit1. Each Tab
    // is sent to the control that has the focus at that moment.
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    // Not the order on screen: the buttons come straight after the text field, and the slider
    // comes before the controls in the group box.
    QCOMPARE(visited, (QStringList{"Button1", "Button2", "TrackBar1", "ShadowCheck", "Edit2", "Edit3",
                                   "Edit4", "Edit1"}));
  }

 private:
  // Searches nested children too, so controls inside the group box are found from the dialog. The
  // type must fit as well as the name; otherwise the program is aborted, which spares callers a
  // null check.
  template <class Widget>
  Widget* Find(const char* name) const {
    auto* widget = dialog_->findChild<Widget*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }

  // Leaves the dialog hidden, for the tests that run it with exec(). An earlier dialog is
  // destroyed before the next is built, so two never exist together.
  void CreateDialog() {
    dialog_.reset();
    // The pickers made here keep using pickers_, so a test may set an answer, or read what was
    // primed, while the dialog is open.
    dialog_ = std::make_unique<TextInputDialog>(state_, font_, pickers_.Make());
  }

  void Open() {
    CreateDialog();
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }

  // For tests that depend on keyboard focus, which an exposed window need not have yet.
  void OpenActive() {
    Open();
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
  }

  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

  void DoubleClick(const char* field) {
    QTest::mouseDClick(Find<QLineEdit>(field), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }

  // As an input method commits it, which is how Japanese arrives.
  void Type(const QString& text) {
    // Sent straight to Edit1 whatever has the focus, and handled before sendEvent returns. The
    // text goes in at the cursor, and no key events are involved.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Find<QLineEdit>("Edit1"), &commit);
  }

  // Colours, shadow, slider and font all moved away from the state; the font through the picker.
  void ChangeEverything() {
    // The answer has to be ready before the double click at the end, as the picker takes it at
    // once.
    pickers_.fontAnswer = QFont(QStringLiteral("DejaVu Serif"), 30);
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("clLime"));
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("clBlue"));
    Find<QCheckBox>("ShadowCheck")->setChecked(true);
    Find<QSlider>("TrackBar1")->setValue(-4);
    DoubleClick("Edit4");
  }

  // Walks the rows with two running limits: rowTop, the lowest edge of the rows above, and left,
  // the first free column in this row. A control that starts before either limit overlaps a
  // neighbour or is out of order. The named controls must be direct children of container, since
  // their geometry is compared with its contents.
  void CheckRows(QWidget* container, const std::vector<std::vector<const char*>>& rows) {
    const QRect inside = container->contentsRect();
    int rowTop = inside.top();
    for (const auto& row : rows) {
      int rowBottom = rowTop;
      int left = inside.left();
      for (const char* name : row) {
        auto* widget = Find<QWidget>(name);
        QVERIFY2(widget->isVisible(), name);
        const QRect g = widget->geometry();
        QVERIFY2(inside.contains(g), name);
        QVERIFY2(g.top() >= rowTop && g.left() >= left, name);
        QVERIFY2(g.height() >= widget->minimumSizeHint().height(), name);
        // QRect::right() is the last column inside, so the next free one is right() + 1: a control
        // at 10 with width 50 ends at 59, and its neighbour may start at 60. The same holds for
        // bottom().
        left = g.right() + 1;
        rowBottom = std::max(rowBottom, g.bottom() + 1);
      }
      // The tallest control of the row sets the limit, so the next row has to clear all of them.
      rowTop = rowBottom;
    }
  }

  // Compares the whole state, so any field the dialog wrote counts, not just those a test names.
  bool Untouched() const { return state_ == opened_ && SameFont(font_, openedFont_); }

  // The dialog writes into state_ and font_, so both are declared before dialog_ and outlive it.
  OverlayState state_;
  TFont font_;
  // As the test opened the dialog on them.
  OverlayState opened_;
  TFont openedFont_;
  ScriptedPickers pickers_;
  std::unique_ptr<ErrorBoxRecorder> errors_;
  std::unique_ptr<TextInputDialog> dialog_;
};

POTRINA_TEST_CASE(TextInputDialogTest)
#include "text_input_dialog_test.moc"
