#include <xcb/xcb_keysyms.h>
#include <QProcess>
#include <QtTest>
#include <vector>

#include "../e2e/program.h"
#include "platform/platform.h"
#include "ui/hook_hot_key.h"

using namespace potrina;
using namespace potrina::test;

namespace {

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
    hotKey_->UnregisterShortCut(1);
    hotKey_->UnregisterShortCut(2);
    hotKey_.reset();
    owner_.reset();
    platform_ = Platform();
  }

  void aRegisteredCombinationArrivesWithItsIndexAlsoWithNumLockOn() {
    QVERIFY(hotKey_->RegisterShortCut(1, kAltA));
    QVERIFY(Key("alt+a"));
    QTRY_COMPARE(pressed_, std::vector<int>{1});
    QVERIFY(Key("Num_Lock"));
    QVERIFY(Key("alt+a"));
    QVERIFY(Key("Num_Lock"));
    QTRY_COMPARE(pressed_, (std::vector<int>{1, 1}));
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
    QVERIFY(hotKey_->RegisterShortCut(2, kAltB));
  }

  void nothingOrAnUnknownKeyIsRefused() {
    QVERIFY(!hotKey_->RegisterShortCut(1, 0));
    QVERIFY(!hotKey_->RegisterShortCut(1, 0x8007));  // no key has code 7
  }

 private:
  Platform platform_;
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<THookHotKey> hotKey_;
  std::vector<int> pressed_;
};

QTEST_MAIN(HotKeyTest)
#include "hotkey_test.moc"
