/*
 * Builds the settings page that shows the product's name, version, credit line and contact links,
 * entirely in the constructor. Two constant tables drive it: the first loop turns headings into
 * styled labels, the second sets up the link labels below them. Nothing is loaded later, so the
 * dialog only creates this page and shows or hides it.
 */
#include "ui/settings_about_page.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/command_line.h"
#include "ui/form_font.h"
#include "ui/named_widget.h"
#include "ui/url_link.h"

namespace potrina {
namespace {

struct Heading {
  const char* name;
  const char* text;
  QColor colour;
  int pixelHeight;
  Qt::Alignment alignment;
  // The build's version follows the text, so the page and --version always agree.
  bool withVersion = false;
};

// The captions are only marked for translation here; the constructor looks them up, so the page
// takes the language in force when it is built.
const Heading kHeadings[] = {
    {"Label16", QT_TRANSLATE_NOOP("AboutPage", "ポトリナ"), QColor(0x00, 0x00, 0x80), 29, Qt::AlignLeft},
    {"Label17", "Ver", Qt::black, 19, Qt::AlignRight, true},
    {"Label18", QT_TRANSLATE_NOOP("AboutPage", "ポトリナ開発チーム"), Qt::black, 15, Qt::AlignHCenter},
};

struct Link {
  const char* name;
  const char* caption;
  TURLtype type;
  const char* target;
};

// Invented addresses: the project has no public ones of its own yet.
const Link kLinks[] = {
    {"URLLink1", QT_TRANSLATE_NOOP("AboutPage", "メールしてね。"), tpMAIL, "potrina@example.org"},
    {"URLLink2", QT_TRANSLATE_NOOP("AboutPage", "こちらでも良いです。"), tpMAIL, "potrina.help@example.org"},
    {"URLLink3", QT_TRANSLATE_NOOP("AboutPage", "ＨＰはこちらです。"), tpURL, "https://potrina.example/"},
};

}  // namespace

SettingsAboutPage::SettingsAboutPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel1"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(48, 8, 48, 8);
  for (const Heading& heading : kHeadings) {
    // The version is joined on after the lookup, with no space between, so the text used as the
    // translation key never varies with the version.
    auto* label = Named<QLabel>(heading.name, QCoreApplication::translate("AboutPage", heading.text) +
                                                  (heading.withVersion ? ProgramVersion() : QString()));
    QFont bold = label->font();
    bold.setPixelSize(heading.pixelHeight);
    bold.setBold(true);
    label->setFont(bold);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, heading.colour);
    label->setPalette(colours);
    page->addWidget(label, 0, heading.alignment);
  }
  page->addSpacing(24);
  for (const Link& link : kLinks) {
    auto* label = Named<TURLLink>(link.name);
    label->setText(QCoreApplication::translate("AboutPage", link.caption));
    label->SetURLType(link.type);
    label->SetLink(QString::fromUtf8(link.target));
    label->SetHintFormFont(FormFont());
    page->addWidget(label, 0, Qt::AlignHCenter);
  }
  // Takes the spare height, so the rows stay together at the top.
  page->addStretch();
}

}  // namespace potrina
