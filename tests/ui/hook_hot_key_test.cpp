#include <QTest>
#include <vector>

#include "core/app_error.h"
#include "test_cases.h"
#include "ui/hook_hot_key.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

struct RecordingBackend final : HotKeyBackend {
  struct Call {
    int index;
    std::uint32_t modifiers;
    std::uint16_t key;
  };
  bool Register(int index, std::uint32_t modifiers, std::uint16_t key) override {
    calls.push_back({index, modifiers, key});
    return answer;
  }
  bool Unregister(int) override { return answer; }
  std::vector<Call> calls;
  bool answer = true;
};

}  // namespace

// The hot-key component over a backend that records what it is asked.
class HookHotKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void combinationsSplitIntoModifierFlagsAndAKey_data() {
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<int>("key");
    // The low byte is the key and the top bits are the modifiers: 0x8041 is 0x8000 for Alt plus
    // 0x41 for A. The backend's flags are Alt 1, Ctrl 2 and Shift 4, so Ctrl+Shift becomes 2 + 4 =
    // 6.
    QTest::newRow("Alt+A") << 0x8041 << 1u << 0x41;
    QTest::newRow("Ctrl+Shift+F12") << (0x4000 | 0x2000 | 0x7B) << 6u << 0x7B;
    QTest::newRow("Ctrl+Alt+Shift+Del") << (0xE000 | 0x2E) << 7u << 0x2E;
    QTest::newRow("nothing") << 0 << 0u << 0;
  }
  void combinationsSplitIntoModifierFlagsAndAKey() {
    QFETCH(int, shortcut);
    QFETCH(uint, modifiers);
    QFETCH(int, key);
    RecordingBackend backend;
    THookHotKey hotKey(nullptr, backend);
    backend.answer = shortcut != 0;  // whatever the platform answers is returned
    QCOMPARE(hotKey.RegisterShortCut(1, std::uint16_t(shortcut)), shortcut != 0);
    // The empty shortcut reaches the backend too, with no flags and key 0, instead of being
    // filtered out earlier.
    QCOMPARE(backend.calls.size(), std::size_t(1));
    QCOMPARE(backend.calls[0].index, 1);
    QCOMPARE(backend.calls[0].modifiers, std::uint32_t(modifiers));
    QCOMPARE(int(backend.calls[0].key), key);
  }

  void aPressRaisesTheHandlerWithItsIndexAndNothingWithoutOne() {
    RecordingBackend backend;
    THookHotKey hotKey(nullptr, backend);
    backend.onPressed(3);  // no handler: nothing happens
    std::vector<int> raised;
    // Presses still reach the handler with Activate off.
    hotKey.Activate = false;
    hotKey.OnHotKey = [&](THookHotKey* sender, int index) {
      QCOMPARE(sender, &hotKey);
      raised.push_back(index);
    };
    backend.onPressed(1);
    backend.onPressed(7);
    QCOMPARE(raised, (std::vector<int>{1, 7}));
  }

  void anErrorInTheHandlerIsShownAndLaterPressesStillArrive() {
    ErrorBoxRecorder errors;
    RecordingBackend backend;
    THookHotKey hotKey(nullptr, backend);
    int presses = 0;
    hotKey.OnHotKey = [&](THookHotKey*, int) {
      if (++presses == 1) throw AppError(QStringLiteral("ファイル Potri.BMP を作成できません"));
    };
    backend.onPressed(1);
    backend.onPressed(1);
    QCOMPARE(presses, 2);
    // The box shows the exception's message with a full stop added.
    QCOMPARE(errors.shown(), QStringList{QStringLiteral("ファイル Potri.BMP を作成できません.")});
  }
};

POTRINA_TEST_CASE(HookHotKeyTest)
#include "hook_hot_key_test.moc"
