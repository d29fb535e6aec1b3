/*
 * Tests global hot keys by sending real key presses with xdotool and collecting the indexes that
 * OnHotKey reports in pressed_. Separate X connections play the rival program and read the lock
 * state, so neither depends on the connection under test. init() builds the platform, owner and
 * hook afresh for each case, and cleanup() turns lit locks off and takes the objects down in
 * reverse.
 */
#include <xcb/xcb_keysyms.h>
#include <QProcess>
#include <QTest>
#include <vector>

#include "../e2e/program.h"
#include "platform/platform.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/xcb_reply.h"
#include "test_cases.h"
#include "ui/hook_hot_key.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// The low byte is the letter's code, 0x41 for A and 0x42 for B; 0x8000 adds Alt.
constexpr std::uint16_t kAltA = 0x8041;
constexpr std::uint16_t kAltB = 0x8042;

bool Key(const char* combination) {
  return RunTool("xdotool", {"key", combination}) == 0;
}

// Another program on the same display, holding a key grab of its own.
class OtherClient {
 public:
  OtherClient() : c_(xcb_connect(nullptr, nullptr)) {}
  ~OtherClient() { xcb_disconnect(c_); }
  // The checked request waits for the server's answer, so the grab is already in force when this
  // returns true. It covers Alt+A with no lock lit and lasts until the destructor disconnects.
  bool GrabAltA() {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'a');
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    xcb_generic_error_t* error =
        xcb_request_check(c_, xcb_grab_key_checked(c_, 0, root, XCB_MOD_MASK_1, codes[0], XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
    const bool grabbed = error == nullptr;
    free(error);
    free(codes);
    xcb_key_symbols_free(symbols);
    return grabbed;
  }

 private:
  xcb_connection_t* c_;
};

// The lock keys lit on the server, as the test's own connection sees them.
class XState {
 public:
  XState() : c_(xcb_connect(nullptr, nullptr)) {}
  ~XState() { xcb_disconnect(c_); }
  std::uint16_t NumLock() const { return NumLockMask(c_); }
  std::uint16_t Locks() const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root), nullptr));
    // The mask also carries Shift, other modifiers and buttons, hence the filter. Without a reply,
    // 0xFFFF makes a comparison with a real lock state fail.
    return pointer ? pointer->mask & (XCB_MOD_MASK_LOCK | NumLock()) : 0xFFFF;
  }

 private:
  xcb_connection_t* c_;
};

}  // namespace

// System-wide hot keys on a real X server (inside scripts/xsession, with openbox).
class HotKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    platform_ = CreatePlatform();
    owner_ = std::make_unique<QWidget>();
    hotKey_ = std::make_unique<THookHotKey>(owner_.get(), *platform_.hotKeys);
    pressed_.clear();
    hotKey_->OnHotKey = [this](THookHotKey*, int index) { pressed_.push_back(index); };
  }
  void cleanup() {
    // A failed case must not leave a lock lit for the next one.
    const XState x;
    // A press toggles the lock, so it is sent only when the lock is lit.
    if (x.Locks() & XCB_MOD_MASK_LOCK) Key("Caps_Lock");
    if (x.Locks() & x.NumLock()) Key("Num_Lock");
    // The results are ignored: a case may have registered neither index, or released one itself.
    hotKey_->UnregisterShortCut(1);
    hotKey_->UnregisterShortCut(2);
    // The hook was built on owner_ and the platform's hotKeys, so it goes before both.
    hotKey_.reset();
    owner_.reset();
    platform_ = Platform();
  }

  void aRegisteredCombinationArrivesWithItsIndexWhicheverLockIsOn_data() {
    QTest::addColumn<QStringList>("locks");
    QTest::newRow("no lock") << QStringList{};
    QTest::newRow("NumLock") << QStringList{"Num_Lock"};
    QTest::newRow("Caps Lock") << QStringList{"Caps_Lock"};
    QTest::newRow("both") << QStringList{"Num_Lock", "Caps_Lock"};
  }
  void aRegisteredCombinationArrivesWithItsIndexWhicheverLockIsOn() {
    QFETCH(QStringList, locks);
    XState x;
    QCOMPARE(x.Locks(), std::uint16_t(0));
    std::uint16_t expected = 0;
    for (const QString& lock : locks) {
      QVERIFY(Key(qPrintable(lock)));
      // NumLock's modifier bit depends on the server's mapping and is looked up, while Caps Lock
      // has a fixed one. With NumLock on Mod2, "both" gives 16 | 2 = 18.
      expected |= lock == "Num_Lock" ? x.NumLock() : std::uint16_t(XCB_MOD_MASK_LOCK);
    }
    QVERIFY(hotKey_->RegisterShortCut(1, kAltA));
    // Really lit while the combination is pressed.
    QCOMPARE(x.Locks(), expected);
    QVERIFY(Key("alt+a"));
    // The retry runs the event loop, which lets the hot key event reach OnHotKey.
    QTRY_COMPARE(pressed_, std::vector<int>{1});
    // A second press of each lock puts it out again.
    for (const QString& lock : locks) QVERIFY(Key(qPrintable(lock)));
    QCOMPARE(x.Locks(), std::uint16_t(0));
  }

  void releasedItArrivesNoMore() {
    QVERIFY(hotKey_->RegisterShortCut(1, kAltA));
    QVERIFY(hotKey_->RegisterShortCut(2, kAltB));
    QVERIFY(hotKey_->UnregisterShortCut(1));
    QVERIFY(!hotKey_->UnregisterShortCut(1));  // nothing left to release
    QVERIFY(Key("alt+a"));
    QVERIFY(Key("alt+b"));
    // Events keep their order: once Alt+B is here, Alt+A would have been too.
    QTRY_COMPARE(pressed_, std::vector<int>{2});
  }

  void aCombinationAnotherProgramHoldsIsRefused() {
    OtherClient other;
    QVERIFY(other.GrabAltA());
    QVERIFY(!hotKey_->RegisterShortCut(1, kAltA));
    // The refusal concerns one combination only: Alt+B is still free, and the hook still takes it
    // after a failure.
    QVERIFY(hotKey_->RegisterShortCut(2, kAltB));
  }

  void nothingOrAnUnknownKeyIsRefused() {
    QVERIFY(!hotKey_->RegisterShortCut(1, 0));
    QVERIFY(!hotKey_->RegisterShortCut(1, 0x8007));  // no key has code 7
  }

 private:
  // Members are destroyed last to first, so even without cleanup() the hook would go before its
  // owner and the platform.
  Platform platform_;
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<THookHotKey> hotKey_;
  std::vector<int> pressed_;
};

POTRINA_TEST_CASE(HotKeyTest)
#include "hotkey_test.moc"
