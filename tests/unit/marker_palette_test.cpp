#include "core/marker_palette.h"

#include <gtest/gtest.h>

#include <set>

namespace potrina {
namespace {

// The table is typed by hand; these catch a slipped row, not the table's content.
TEST(MarkerPalette, EveryColourHasItsOwnValueKeyMenuItemAndSubmenuPlace) {
  std::set<TColor> values;
  std::set<std::uint16_t> keys;
  std::set<std::string> items;
  std::set<int> places;
  for (std::size_t i = 0; i < kMarkerPalette.size(); ++i) {
    const MarkerPaletteEntry& entry = kMarkerPalette[i];
    EXPECT_EQ(entry.index, int(i));
    values.insert(entry.value);
    keys.insert(entry.key);
    items.insert(entry.menuItem);
    places.insert(entry.submenuPlace);
  }
  EXPECT_EQ(values.size(), 14u);
  EXPECT_EQ(keys.size(), 14u);
  EXPECT_EQ(items.size(), 14u);
  EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

}  // namespace
}  // namespace potrina
