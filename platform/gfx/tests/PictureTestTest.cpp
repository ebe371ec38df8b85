// The picture-test helper itself: comparisons must fail on real differences, leave the
// actual and difference pictures behind, and honour tolerance and masks.
#include "platform/gfx/testing/PictureTest.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using plat::test::CompareOptions;
using plat::test::FromAscii;
using plat::test::Legend;
using plat::test::MatchesReference;
using plat::test::Picture;

// 'g' lies 5 below white in each channel, a difference small enough to tell exact from tolerant
// comparison.
const Legend kNearWhiteLegend = {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}, {'g', RGB(250, 250, 250)}};

// The steps share one reference picture and depend on their order: every comparison before the
// last block needs the file as first written, since that block replaces it.
TEST(GfxPictureTest, ComparisonsReportAndLeaveTheirPictures)
{
    namespace fs = std::filesystem;
    // A value inherited from the environment would make the mismatches below rewrite the reference
    // instead of failing.
    unsetenv("TALO_UPDATE_PICTURES");
    const plat::test::TempDir tmp("talo-picture-helper");
    const fs::path dir = tmp.Native();
    std::string ref = (dir / "sample.png").string();
    Picture pic = FromAscii("#..\n.#.\n", kNearWhiteLegend);
    ASSERT_TRUE(plat::test::WritePng(pic, ref));
    Picture back;
    ASSERT_TRUE(plat::test::ReadPng(ref, back));
    EXPECT_EQ(back.px, pic.px);
    EXPECT_TRUE(MatchesReference(pic, ref));

    // Only pixel (1,0) differs, 250 against 255, so the default options reject it and a tolerance
    // of 5 just accepts it.
    Picture near = FromAscii("#g.\n.#.\n", kNearWhiteLegend);
    EXPECT_FALSE(MatchesReference(near, ref));
    CompareOptions tolerant;
    tolerant.tolerance = 5;
    EXPECT_TRUE(MatchesReference(near, ref, tolerant));

    Picture other = FromAscii("#.#\n.#.\n", kNearWhiteLegend);
    ::testing::AssertionResult r = MatchesReference(other, ref);
    EXPECT_FALSE(r);
    std::string message = r.message();
    EXPECT_NE(message.find("1 pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find("first at (2,0)"), std::string::npos) << message;
    // The names of the pictures left behind come from the reference's own: sample.png gives
    // sample.actual.png and sample.diff.png.
    fs::path out = plat::test::FailureOutputDir();
    EXPECT_TRUE(fs::exists(out / "sample.actual.png"));
    EXPECT_TRUE(fs::exists(out / "sample.diff.png"));
    CompareOptions masked;
    // Right and bottom are exclusive, so the mask covers exactly the one differing pixel.
    masked.masks = {Rect(2, 0, 3, 1)};
    EXPECT_TRUE(MatchesReference(other, ref, masked));

    EXPECT_FALSE(MatchesReference(FromAscii("#.\n", kNearWhiteLegend), ref));   // size differs
    EXPECT_FALSE(MatchesReference(pic, (dir / "missing.png").string()));

    // The regeneration switch rewrites the reference.
    setenv("TALO_UPDATE_PICTURES", "1", 1);
    EXPECT_TRUE(MatchesReference(other, ref));
    unsetenv("TALO_UPDATE_PICTURES");
    // With the switch off again this is a real comparison; it passes only because the file now
    // holds the new picture.
    EXPECT_TRUE(MatchesReference(other, ref));
}

} // namespace
