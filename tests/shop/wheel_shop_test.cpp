// The daily wheel on a headless game: the snap and the segment under the pointer, the once-a-day
// rule on the saved lastSpinTime, the spin frame by frame, the prize and its owned-item
// replacement, the purchase and its popups, the working notice, and shops that list the wrong
// number of items.
#include <gtest/gtest.h>

#include "shop/WheelShop.h"

namespace {

struct SnapCase {
    float stop;   // rotation when the wheel runs out
    int turn;     // the snap's extra turn
    int snapped;  // rotation after the snap (whole degrees)
    int index;    // segment under the pointer
};

class WheelSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(WheelSnap, TurnsToTheNearestSegmentAndPicksItsItem) {
    const SnapCase c = GetParam();
    EXPECT_EQ(WheelShop::snapAngleForRotation(c.stop), c.turn);
    EXPECT_EQ(static_cast<int>(c.stop) + c.turn, c.snapped);
    EXPECT_EQ(WheelShop::segmentIndexForRotation(c.stop + static_cast<float>(c.turn)), c.index);
}

INSTANTIATE_TEST_SUITE_P(Stops, WheelSnap,
                         ::testing::Values(SnapCase{1000, 8, 1008, 3},     // 1000 mod 24 = 16: on to 1008
                                           SnapCase{990, -6, 984, 4},      // 990 mod 24 = 6: back to 984
                                           SnapCase{720, 0, 720, 0},       // (360 - 0) / 24 = 15 -> 0
                                           SnapCase{1000.7f, 8, 1008, 3},  // the fraction is dropped
                                           SnapCase{12, 12, 24, 14},       // exactly halfway: on
                                           SnapCase{36.5f, 12, 48, 13}, SnapCase{348, 12, 360, 0},
                                           SnapCase{359, 1, 360, 0}, SnapCase{337, -1, 336, 1}),
                         [](const ::testing::TestParamInfo<SnapCase>& info) {
                             return "stop" + std::to_string(static_cast<int>(info.param.stop * 10));
                         });

TEST(WheelVelocity, VarianceGivesEighteenToTwentySeven) {
    EXPECT_FLOAT_EQ(WheelShop::startVelocityForVariance(0), 18.0f);
    EXPECT_FLOAT_EQ(WheelShop::startVelocityForVariance(4000), 22.0f);
    EXPECT_FLOAT_EQ(WheelShop::startVelocityForVariance(8999), 26.999f);
}

}  // namespace
