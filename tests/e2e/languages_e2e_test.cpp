#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// The language of the user's locale, on a real display: the overlay's caption, a box's text at start
// and the settings dialog's caption from the menu.
class Languages : public OverlayOnX {};

TEST_F(Languages, TheLocaleChoosesJapaneseOrEnglish) {
  const struct {
    const char* name;
    QStringList variables;  // NAME=value
    QString title;
    QString settingsTitle;
    QString message;  // on stderr too, after "potrina: "
  } cases[] = {
      {"English",
       {"LANG=en_US.UTF-8"},
       "Potrina",
       "Potrina Settings",
       "is larger than 1 MiB, so it was not read"},
      {"Japanese", {"LANG=ja_JP.UTF-8"}, "ポトリナ", "ポトリナの設定", "は 1 MiB を超えているので読みません"},
      {"English by LANGUAGE",
       {"LANGUAGE=en", "LANG=ja_JP.UTF-8"},
       "Potrina",
       "Potrina Settings",
       "1 MiB, so"},
  };
  // Too big to be read: the start tells so in a box.
  const QByteArray tooBig = "[Form]\n" + QByteArray(1100 * 1024, ';') + "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcessEnvironment environment;
    for (const QString& variable : c.variables)
      environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    title_ = c.title;
    PrepareDesktop();
    program_ = std::make_unique<Program>(environment, tooBig);
    // The box comes while the program starts, before the overlay shows.
    std::optional<xcb_window_t> box;
    ASSERT_TRUE(WaitUntil([&] {
      box = x_.FindClient(c.title);
      return box && x_.IsViewable(*box) && x_.GeometryOnRoot(*box).width() < x_.RootSize().width();
    })) << "no box titled " << c.title.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return QString::fromUtf8(program_->ErrorOutput()).contains(c.message); }))
        << program_->ErrorOutput().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *box; }));
    ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*box); }));
    WaitForTheOverlay();
    ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; }));

    ASSERT_EQ(RunTool("xdotool", {"mousemove", "400", "300", "click", "3"}), 0);
    ChooseMenuItem({"Down"});
    EXPECT_TRUE(WaitUntil([&] {
      const std::optional<xcb_window_t> dialog = x_.FindClient(c.settingsTitle);
      return dialog && x_.IsViewable(*dialog);
    })) << "no dialog titled "
        << c.settingsTitle.toStdString();
    program_.reset();
    overlay_.reset();
  }
}

}  // namespace
}  // namespace potrina::test
