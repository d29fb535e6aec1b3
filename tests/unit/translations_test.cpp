/*
 * Holds the English translation file against the program's sources in three ways. The messages are
 * read into a map keyed by context and source text, and each entry is checked for a finished
 * English text of the same shape. A fresh extraction by lupdate must then give the same set of
 * keys. Last, the sources are scanned directly for Japanese literals, which catches those that
 * lupdate does not see because they are unmarked.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <utility>

namespace potrina {
namespace {

const QString kSourceDir = QStringLiteral(POTRINA_SOURCE_DIR);
const QString kTranslation = kSourceDir + QStringLiteral("/resources/translations/potrina_en.ts");

struct Translation {
  QString text;
  QString type;  // "unfinished", "obsolete", "vanished" …, or empty when done
};

using Key = std::pair<QString, QString>;  // context, source text

// Reads in one pass, relying on the file's order: a context's name comes before its messages, and
// each source before its translation. A file that cannot be opened gives an empty map without a
// failure, so callers have to notice that themselves. A repeated key keeps the last translation.
std::map<Key, Translation> ReadTranslations(const QString& path) {
  std::map<Key, Translation> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  QXmlStreamReader xml(&file);
  QString context;
  QString source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"source") source = xml.readElementText();
    if (xml.name() == u"translation") {
      Translation translation;
      // Attributes belong to the start element, so they are read before readElementText moves on
      // to the end element.
      translation.type = xml.attributes().value(QStringLiteral("type")).toString();
      translation.text = xml.readElementText();
      messages[{context, source}] = translation;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

// A multiset ignores order but counts repeats: "%2 %1" equals "%1 %2", while "%1 %1" differs from
// "%1".
std::multiset<QString> Placeholders(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
  std::multiset<QString> found;
  for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) found.insert(m.captured());
  return found;
}

// The ranges also take in ideographic punctuation and full-width forms, so a full-width bracket
// left in an English text counts as Japanese.
bool HasJapanese(const QString& text) {
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(japanese);
}

TEST(Translations, EveryJapaneseTextHasAFinishedEnglishOneWithItsPlaceholders) {
  const std::map<Key, Translation> messages = ReadTranslations(kTranslation);
  // With an empty map the loop below would pass without checking anything.
  ASSERT_GT(messages.size(), 100u);
  for (const auto& [key, translation] : messages) {
    SCOPED_TRACE((key.first + u' ' + key.second).toStdString());
    EXPECT_TRUE(translation.type.isEmpty()) << translation.type.toStdString();
    EXPECT_FALSE(translation.text.trimmed().isEmpty());
    EXPECT_FALSE(HasJapanese(translation.text)) << translation.text.toStdString();
    EXPECT_EQ(Placeholders(translation.text), Placeholders(key.second));
    // Texts joined to others keep their line breaks where the Japanese has them.
    EXPECT_EQ(translation.text.startsWith(u'\n'), key.second.startsWith(u'\n'));
    // The count alone would let a break move from the start to the end, which the comparison
    // before it catches.
    EXPECT_EQ(translation.text.count(u'\n'), key.second.count(u'\n'));
  }
}

// The kept file holds exactly the texts the sources mark for translation: none missing, none stale.
TEST(Translations, TheKeptFileMatchesTheTextsTheSourcesMark) {
  QTemporaryDir folder;
  const QString fresh = folder.filePath(QStringLiteral("fresh.ts"));
  QProcess lupdate;
  lupdate.setWorkingDirectory(kSourceDir);
  lupdate.start(QStringLiteral(POTRINA_LUPDATE),
                {"-silent", "-locations", "none", "-no-obsolete", "src", "-ts", fresh});
  // False both when lupdate could not be started and when it runs longer than a minute.
  ASSERT_TRUE(lupdate.waitForFinished(60000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
  std::set<Key> marked;
  for (const auto& [key, translation] : ReadTranslations(fresh)) marked.insert(key);
  std::set<Key> kept;
  for (const auto& [key, translation] : ReadTranslations(kTranslation)) kept.insert(key);
  // Two passes, one each way, so that a failure names the text and the side that lacks it.
  for (const Key& key : marked)
    EXPECT_TRUE(kept.contains(key)) << "not translated: " << (key.first + u' ' + key.second).toStdString();
  for (const Key& key : kept)
    EXPECT_TRUE(marked.contains(key)) << "no longer used: " << (key.first + u' ' + key.second).toStdString();
}

// A Japanese literal the sources do not mark would show in Japanese to everyone: each one is part of a
// text the translation holds. Names of fonts are names, not texts.
TEST(Translations, EveryJapaneseLiteralInTheSourcesIsTranslated) {
  const std::map<Key, Translation> messages = ReadTranslations(kTranslation);
  const QStringList fontNames{QStringLiteral("ＭＳ Ｐゴシック")};
  // An escape is consumed as a pair, so \" does not end the literal.
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  // Strips whole-line comments, and trailing ones only when no quote follows before the line ends;
  // a // after a space inside a literal therefore stays.
  static const QRegularExpression comment(QStringLiteral(R"(^\s*//.*$|\s//[^"]*$)"),
                                          QRegularExpression::MultilineOption);
  int seen = 0;
  QDirIterator files(kSourceDir + QStringLiteral("/src"), {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString code = QString::fromUtf8(file.readAll()).remove(comment);
    for (const QRegularExpressionMatch& m : literal.globalMatch(code)) {
      // The source has a backslash and an n where the translation file has a real line break.
      const QString text = m.captured(1).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
      if (!HasJapanese(text) || fontNames.contains(text)) continue;
      ++seen;
      const bool held = std::any_of(messages.begin(), messages.end(),
                                    [&](const auto& message) { return message.first.second.contains(text); });
      EXPECT_TRUE(held) << files.fileName().toStdString() << ": " << text.toStdString();
    }
  }
  // Guards against a scan that matched next to nothing, through a wrong folder or pattern.
  EXPECT_GT(seen, 100);
}

}  // namespace
}  // namespace potrina
