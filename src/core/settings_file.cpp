/*
 * Moves the settings between the ini file and the overlay state and canvas font, driven by one
 * table that binds each key to a field, a text form and a default. LoadSettings walks the table in
 * read order and notes the keys whose text it could not take; SaveSettings walks it in write order
 * and leaves those lines out while their values are unchanged. TakeStartValues belongs between the
 * two, once start-up has adjusted the loaded values. LoadKey and ValueText are each other's
 * counterpart, so a new form needs a case in both and in FormFitsField.
 */
#include "core/settings_file.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/app_error.h"
#include "core/color_text.h"
#include "core/messages.h"
#include "core/shortcut_text.h"

namespace potrina {
namespace {

// Which of these mark a missing value with -1 or "-a" is part of the form; plain text is marked only
// when a missing value leaves the field unchanged.
enum class ValueForm : std::uint8_t {
  Integer,
  Boolean,
  MarkerSwitch,  // a boolean that sets the pen mode with it
  FileType,      // 0 BMP, 2 PNG, any other number JPEG
  PlainText,
  ColorText,
  ShortcutText,
  StyleBits,
  Pitch,
};

using FieldMember = std::variant<std::int32_t OverlayState::*, bool OverlayState::*, TColor OverlayState::*,
                                 QString OverlayState::*, PictureFormat OverlayState::*, int TFont::*,
                                 QString TFont::*, TFontStyles TFont::*, TFontPitch TFont::*>;

// What a missing value gives: nothing leaves the field as it is; text forms take the empty text.
using WhenMissing = std::optional<std::int32_t>;
constexpr WhenMissing kUnchanged = std::nullopt;
constexpr WhenMissing kTrue = 1;
constexpr WhenMissing kZero = 0;
// Only its presence counts: LoadKey tests that there is a value and then reads with an empty
// default, so the 0 itself is not used.
constexpr WhenMissing kEmptyText = 0;

// One row of the table. The row says everything about a key, so adding one means a new row with
// the next free place in the read order.
struct SettingsKey {
  QStringView section;
  QStringView name;
  ValueForm form;
  // Points into the state or into the font; FieldOf finds out which.
  FieldMember field;
  // Counted from 1, without gaps or repeats; kReadSequence turns it into an index.
  int readOrder;
  WhenMissing whenMissing;
};

// A stored -1 cannot be told from a missing key: SizeX=-1 gives the default 55.
constexpr std::int32_t kMissingNumber = -1;

// The number a format is written as. LoadKey compares against the same numbers, so what is saved
// reads back as the same format.
constexpr std::int32_t FileTypeOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp:
      return 0;
    case PictureFormat::Jpeg:
      return 1;
    case PictureFormat::Png:
      break;
  }
  return 2;
}
// A text key holding exactly this counts as missing wherever ReadMarkedText reads it.
const QString kMissingText = QStringLiteral("-a");
constexpr TFontStyles kAllStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// In write order, which is also the order of the sections and keys in a new file.
constexpr auto kSettingsKeys = std::to_array<SettingsKey>({
    {u"Form", u"SizeX", ValueForm::Integer, &OverlayState::FEraserWidth, 2, 55},
    {u"Form", u"SizeY", ValueForm::Integer, &OverlayState::FEraserHeight, 3, 28},
    {u"Form", u"HotKey", ValueForm::ShortcutText, &OverlayState::FHotKeyText, 1, kUnchanged},
    {u"Form", u"Monitor", ValueForm::PlainText, &OverlayState::FMonitorText, 18, kUnchanged},
    {u"Pen", u"ToumeiColor", ValueForm::ColorText, &OverlayState::FMarkerColor, 9, kUnchanged},
    {u"Pen", u"PenColor", ValueForm::ColorText, &OverlayState::FPenColor, 10, kUnchanged},
    {u"Pen", u"Width", ValueForm::Integer, &OverlayState::FPenWidth, 8, kUnchanged},
    {u"Pen", u"Mode", ValueForm::MarkerSwitch, &OverlayState::FMarker, 11, kTrue},
    {u"Mode", u"Save", ValueForm::Boolean, &OverlayState::FSaveOnExit, 12, kTrue},
    {u"Mode", u"FileType", ValueForm::FileType, &OverlayState::FSaveFormat, 13, kUnchanged},
    {u"Mode", u"Joutyu", ValueForm::Boolean, &OverlayState::FSaveOnResident, 14, kUnchanged},
    {u"Mode", u"SavePath", ValueForm::PlainText, &OverlayState::FSavePath, 15, kEmptyText},
    {u"Font", u"Name", ValueForm::PlainText, &TFont::Name, 5, kUnchanged},
    {u"Font", u"Color", ValueForm::ColorText, &OverlayState::FFontColor, 6, kUnchanged},
    {u"Font", u"ShadowColor", ValueForm::ColorText, &OverlayState::FShadowColor, 7, kUnchanged},
    {u"Font", u"Size", ValueForm::Integer, &TFont::Size, 4, kUnchanged},
    {u"Font", u"Style", ValueForm::StyleBits, &TFont::Style, 16, kZero},
    {u"Font", u"Pitch", ValueForm::Pitch, &TFont::Pitch, 17, kZero},
});

// Whether a member pointer type is among the variant's alternatives. FieldOf must know before it
// calls std::get_if, which does not compile for a type the variant lacks.
template <class Member, class Variant>
constexpr bool kIsAlternative = false;
template <class Member, class... Members>
constexpr bool kIsAlternative<Member, std::variant<Members...>> = (std::is_same_v<Member, Members> || ...);

template <class Member>
constexpr bool Holds(const SettingsKey& key) {
  return std::holds_alternative<Member>(key.field);
}

// Checks a row against what LoadKey does with its form, so that a wrong row stops the build
// instead of failing at run time.
constexpr bool FormFitsField(const SettingsKey& key) {
  switch (key.form) {
    case ValueForm::Integer:
      return Holds<std::int32_t OverlayState::*>(key) || Holds<int TFont::*>(key);
    case ValueForm::Boolean:
    case ValueForm::MarkerSwitch:
      return Holds<bool OverlayState::*>(key);
    case ValueForm::FileType:
      // LoadKey leaves this field alone when the number is missing and does not look at
      // whenMissing, so another default here would be silently ignored.
      return Holds<PictureFormat OverlayState::*>(key) && key.whenMissing == kUnchanged;
    case ValueForm::PlainText:
      return Holds<QString OverlayState::*>(key) || Holds<QString TFont::*>(key);
    case ValueForm::ColorText:
      return Holds<TColor OverlayState::*>(key) && key.whenMissing == kUnchanged;
    case ValueForm::ShortcutText:
      return Holds<QString OverlayState::*>(key) && key.whenMissing == kUnchanged;
    case ValueForm::StyleBits:
      // LoadKey dereferences whenMissing for this form without a test, so it must hold a value;
      // the same goes for Pitch.
      return Holds<TFontStyles TFont::*>(key) && key.whenMissing;
    case ValueForm::Pitch:
      return Holds<TFontPitch TFont::*>(key) && key.whenMissing;
  }
  return false;
}

// The table's rows by read order: HotKey has place 1 and lands in slot 0. A place out of range
// makes at() fail the build. Two rows with the same place leave another slot null, which
// TableIsSound finds.
constexpr auto kReadSequence = [] {
  std::array<const SettingsKey*, kSettingsKeys.size()> sequence{};
  for (const SettingsKey& key : kSettingsKeys) sequence.at(std::size_t(key.readOrder - 1)) = &key;
  return sequence;
}();

constexpr bool TableIsSound() {
  for (const SettingsKey* key : kReadSequence)
    if (key == nullptr || !FormFitsField(*key)) return false;
  return true;
}
static_assert(TableIsSound(), "every key has its own place in the read order and a field of its form");

// The field a key is bound to, in the state or in the font.
template <class T, class State, class Font>
auto& FieldOf(const SettingsKey& key, State& state, Font& font) {
  // For std::int32_t both branches may apply, as the Integer form covers state fields such as
  // FPenWidth and the font's Size; for TColor only the state's branch is compiled.
  if constexpr (kIsAlternative<T TFont::*, FieldMember>) {
    if (const auto* member = std::get_if<T TFont::*>(&key.field)) return font.**member;
  }
  if constexpr (kIsAlternative<T OverlayState::*, FieldMember>) {
    if (const auto* member = std::get_if<T OverlayState::*>(&key.field)) return state.**member;
  }
  // Reached only when the caller asks for a type other than the one its form stands for; the table
  // check rules out a row that would do so.
  throw std::logic_error("a settings key bound to a field of another type");
}

// The text of a key whose missing value is marked by "-a", unless it is missing.
std::optional<QString> ReadMarkedText(const TIniFile::Reading& ini, const SettingsKey& key) {
  QString text = ini.ReadString(key.section, key.name, kMissingText);
  if (text == kMissingText) return std::nullopt;
  return text;
}

// Reads one key into its field. An AppError from the color text leaves the field with its earlier
// value, because the conversion throws before the assignment; LoadSettings relies on that when it
// records what the key was given.
void LoadKey(const SettingsKey& key, const TIniFile::Reading& ini, OverlayState& state, TFont& font,
             const RegisterHotKey& registerHotKey) {
  switch (key.form) {
    case ValueForm::Integer: {
      auto& field = FieldOf<std::int32_t>(key, state, font);
      const std::int32_t number = ini.ReadInteger(key.section, key.name, kMissingNumber);
      if (number != kMissingNumber)
        field = number;
      else if (key.whenMissing)
        field = *key.whenMissing;
      break;
    }
    case ValueForm::Boolean:
    case ValueForm::MarkerSwitch: {
      auto& field = FieldOf<bool>(key, state, font);
      // Without a default of its own the key falls back to the field's present value, which leaves
      // it unchanged.
      field = ini.ReadBool(key.section, key.name, key.whenMissing ? *key.whenMissing != 0 : field);
      // Set even when the key is missing: Mode then defaults to true and the pen gets
      // pmMaskNotPen.
      if (key.form == ValueForm::MarkerSwitch) state.FPenMode = field ? pmMaskNotPen : pmCopy;
      break;
    }
    case ValueForm::FileType: {
      // Any other number reads as it always did: 0 for BMP, anything else JPEG.
      const std::int32_t number = ini.ReadInteger(key.section, key.name, kMissingNumber);
      if (number == kMissingNumber) break;
      FieldOf<PictureFormat>(key, state, font) = number == FileTypeOf(PictureFormat::Png) ? PictureFormat::Png
                                                 : number == FileTypeOf(PictureFormat::Bmp)
                                                     ? PictureFormat::Bmp
                                                     : PictureFormat::Jpeg;
      break;
    }
    case ValueForm::PlainText: {
      auto& field = FieldOf<QString>(key, state, font);
      // With a default, "-a" is ordinary text: SavePath=-a is kept as written, while Name=-a in
      // the Font section leaves the font's name as it is.
      if (key.whenMissing)
        field = ini.ReadString(key.section, key.name, QString());
      else if (auto text = ReadMarkedText(ini, key))
        field = *text;
      break;
    }
    case ValueForm::ColorText:
      if (const auto text = ReadMarkedText(ini, key))
        FieldOf<TColor>(key, state, font) = StringToColor(*text);
      break;
    case ValueForm::ShortcutText:
      if (auto text = ReadMarkedText(ini, key)) {
        FieldOf<QString>(key, state, font) = *text;
        // The text stays as the user wrote it; what is registered is safe for the whole desktop.
        if (registerHotKey) registerHotKey(HotKeyFromText(*text));
      }
      break;
    case ValueForm::StyleBits:
      // Bits outside the four styles are dropped, so a stray number cannot put unknown flags into
      // the font.
      FieldOf<TFontStyles>(key, state, font) =
          TFontStyles(ini.ReadInteger(key.section, key.name, *key.whenMissing) & kAllStyles);
      break;
    case ValueForm::Pitch:
      // Only the low byte counts: 257 reads as 1.
      FieldOf<TFontPitch>(key, state, font) =
          TFontPitch(ini.ReadInteger(key.section, key.name, *key.whenMissing) & 0xFF);
      break;
  }
}

// The text a field is written as. KeepsLine compares these texts to see whether a value has
// changed, so equal values must give equal texts.
QString ValueText(const SettingsKey& key, const OverlayState& state, const TFont& font) {
  switch (key.form) {
    case ValueForm::Integer:
      return QString::number(FieldOf<std::int32_t>(key, state, font));
    case ValueForm::Boolean:
    case ValueForm::MarkerSwitch:
      return QString::number(FieldOf<bool>(key, state, font) ? 1 : 0);
    case ValueForm::FileType:
      return QString::number(FileTypeOf(FieldOf<PictureFormat>(key, state, font)));
    case ValueForm::PlainText:
    case ValueForm::ShortcutText:
      return FieldOf<QString>(key, state, font);
    case ValueForm::ColorText:
      return ColorToString(FieldOf<TColor>(key, state, font));
    case ValueForm::StyleBits:
      return QString::number(FieldOf<TFontStyles>(key, state, font));
    case ValueForm::Pitch:
      return QString::number(FieldOf<TFontPitch>(key, state, font));
  }
  return {};
}

}  // namespace

// The value has to match too: once the user picks another one, the line is written like the rest.
bool SettingsReading::KeepsLine(QStringView section, QStringView key, const QString& value) const {
  return std::any_of(unread.begin(), unread.end(), [&](const Unread& u) {
    return u.section == section && u.key == key && u.given == value;
  });
}

// Call it after start-up has adjusted the values and before the user can change any; a later call
// would take the user's change for a given value, and the save would then skip it.
void SettingsReading::TakeStartValues(const OverlayState& state, const TFont& canvasFont) {
  for (Unread& u : unread)
    for (const SettingsKey& key : kSettingsKeys)
      if (key.section == u.section && key.name == u.key) u.given = ValueText(key, state, canvasFont);
}

void LoadSettings(OverlayState& state, TFont& canvasFont, const TIniFile& ini,
                  const RegisterHotKey& registerHotKey, SettingsReading* reading) {
  // A file too big is read as none: every key its default.
  const TIniFile::Reading file = ini.ReadAll();
  SettingsReading found;
  // An oversized file still goes through the loop below, which fills in the defaults.
  found.refused = file.TooBig();
  // Each bad value as one line of the box, in the order of the file's keys: its key and why its text
  // could not be read.
  std::array<QString, kSettingsKeys.size()> badValues;
  // Keys load in read order, but each message goes into the slot of its table row, so the box
  // lists them in file order.
  for (const SettingsKey* key : kReadSequence) {
    try {
      LoadKey(*key, file, state, canvasFont, registerHotKey);
    } catch (const AppError& e) {
      // One bad value costs that value only.
      badValues.at(std::size_t(key - kSettingsKeys.data())) =
          msg::UnreadableValue(key->section.toString(), key->name.toString(), e.message());
      // The field still holds what it had before the failed read, and that is the value a later
      // save compares with.
      found.unread.push_back({key->section, key->name, ValueText(*key, state, canvasFont)});
    }
  }
  // Handed over before the throws below, so that a caller that catches the error can still pass it
  // to SaveSettings.
  if (reading) *reading = std::move(found);
  if (file.TooBig()) throw AppError(msg::SettingsFileTooBig(ini.FileName()));
  QStringList named(badValues.begin(), badValues.end());
  // Keys that read well left their slot empty; only the messages remain.
  named.removeAll(QString());
  if (!named.isEmpty()) throw AppError(msg::UnreadableSettings(ini.FileName(), named));
}

void SaveSettings(const OverlayState& state, const TFont& canvasFont, TIniFile& ini,
                  const SettingsReading& reading) {
  // The state holds only defaults and later changes, and writing them would replace settings that
  // were never read.
  if (reading.refused) return;
  std::vector<IniValue> values;
  for (const SettingsKey& key : kSettingsKeys) {
    QString text = ValueText(key, state, canvasFont);
    if (reading.KeepsLine(key.section, key.name, text)) continue;
    values.push_back({key.section.toString(), key.name.toString(), std::move(text)});
  }
  ini.WriteStrings(values);
}

}  // namespace potrina
