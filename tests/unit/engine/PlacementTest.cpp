/*
 * Checks the mapping between a pair of style strings and a Placement, in both directions.
 */
#include "engine/Placement.h"

#include <gtest/gtest.h>

using engine::Placement;
using engine::placementFromStyleValues;

TEST(Placement, StyleValuesSelectPlacement) {
    struct Case {
        const char* style;
        const char* tile;
        Placement want;
    };
    // The tile value is decided first: "1" means tiled whatever the style. Otherwise a style
    // starting with 0 is centred, and the others here, "10" and the empty one included, are
    // stretched.
    const Case cases[] = {
        {"0", "0", Placement::Centered},  {"0", "1", Placement::Tiled},
        {"2", "0", Placement::Stretched}, {"2", "1", Placement::Tiled},   // tiling wins over any style
        {"10", "0", Placement::Stretched},                                 // only the first character counts
        {"", "", Placement::Stretched},   {"0", "", Placement::Centered},  // a missing tile value is "not tiled"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + "/" + c.tile);
        EXPECT_EQ(placementFromStyleValues(c.style, c.tile), c.want);
    }
}

TEST(Placement, ValuesWrittenForAPlacementReadBackAsIt) {
    // Several pairs read as the same placement, so the round trip starts from the placement; a
    // pair need not come back as the same strings.
    for (const Placement p : {Placement::Centered, Placement::Tiled, Placement::Stretched}) {
        const auto v = engine::styleValuesFor(p);
        EXPECT_EQ(placementFromStyleValues(v.wallpaperStyle, v.tileWallpaper), p) << engine::toString(p);
    }
}
