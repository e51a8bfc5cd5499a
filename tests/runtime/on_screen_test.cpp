// The rule that keeps a window reachable: its size cut to the area first, then its place moved
// inside.
#include "toolkit/screen/on_screen.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ReachablePlace, BringsEveryWantedPlaceInsideTheArea) {
    struct Case {
        const char* name;
        rt::Rect wanted;
        rt::Rect expected;
    };
    const rt::Rect area{0, 0, 800, 600};
    // Each place is x, y, width and height. Cutting the size first leaves room for the move: for
    // the place at 3000, 3000 the corner becomes 800 - 102 = 698 and 600 - 159 = 441. The INT_MAX
    // and INT_MIN rows guard the arithmetic, since adding a width to such a place would overflow
    // an int.
    const std::vector<Case> cases = {
        {"inside stays", {51, 4, 102, 159}, {51, 4, 102, 159}},
        {"exactly fitting stays", {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"touching the far edges stays", {700, 500, 100, 100}, {700, 500, 100, 100}},
        {"too wide is cut, then moved to the left edge", {51, 4, 9000, 159}, {0, 4, 800, 159}},
        {"too tall is cut, then moved to the top", {51, 4, 102, 9000}, {51, 0, 102, 600}},
        {"far right comes back to the right edge", {5000, 4, 102, 159}, {698, 4, 102, 159}},
        {"over the right edge is moved in", {750, 4, 102, 159}, {698, 4, 102, 159}},
        {"negative place comes to the top left", {-300, -40, 102, 159}, {0, 0, 102, 159}},
        {"off-screen below and right", {3000, 3000, 102, 159}, {698, 441, 102, 159}},
        {"largest numbers", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 800, 600}},
        {"smallest numbers", {INT_MIN, INT_MIN, 102, 159}, {0, 0, 102, 159}},
        {"no size counts as one", {10, 10, 0, -5}, {10, 10, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::reachablePlace(c.wanted, area), c.expected);
    }
}

TEST(ReachablePlace, AnAreaAwayFromTheOriginCountsFromItsOwnCorner) {
    // The far edges lie at 500 and 350, so a place of 50 by 50 can start at 450, 300 at the
    // latest. The width of 900 is cut to 400, which leaves only x = 100, while y = 60 already fits
    // and stays.
    const rt::Rect area{100, 50, 400, 300}; // a frame's client area, a second screen
    EXPECT_EQ(rt::reachablePlace({0, 0, 50, 50}, area), (rt::Rect{100, 50, 50, 50}));
    EXPECT_EQ(rt::reachablePlace({480, 340, 50, 50}, area), (rt::Rect{450, 300, 50, 50}));
    EXPECT_EQ(rt::reachablePlace({120, 60, 900, 20}, area), (rt::Rect{100, 60, 400, 20}));
}

TEST(ReachablePlace, AnEmptyAreaLeavesThePlaceAsItIs) {
    // Without this exception an area of no size would cut every window down to nothing.
    EXPECT_EQ(rt::reachablePlace({51, 4, 9000, 159}, {0, 0, 0, 0}), (rt::Rect{51, 4, 9000, 159}));
}

} // namespace
