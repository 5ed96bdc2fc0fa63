/*
 * Pins the layout arithmetic for the window: window size, the two scroll extents, and the pixel
 * positions of cells, palette and side panel. It includes the board sizes where a cap or floor
 * replaces the linear formula.
 */
#include "board/layout.h"

#include <gtest/gtest.h>

namespace kovra::layout {
namespace {

TEST(WindowFit, SizesForKnownBoards)
{
    struct Row {
        int w, h;
        Size window, paintScroll, initialScroll;
    };
    const Row rows[] = {
        {6, 6, {402, 390}, {382, 310}, {402, 340}},
        {8, 8, {456, 390}, {436, 336}, {456, 340}},
        {9, 9, {483, 413}, {463, 363}, {483, 363}},
        {12, 12, {564, 479}, {544, 444}, {564, 444}},
        {15, 11, {639, 467}, {625, 417}, {645, 417}},
        {30, 40, {639, 479}, {1030, 1200}, {1050, 1200}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        EXPECT_EQ(windowSize(r.w, r.h), r.window);
        EXPECT_EQ(paintScrollSize(r.w, r.h), r.paintScroll);
        EXPECT_EQ(initialScrollSize(r.w, r.h), r.initialScroll);
    }
}

TEST(WindowFit, EdgesOfTheCaps)
{
    // Width grows by 27 px per column, so 14 columns give 618. It is capped at 639, so 15 columns
    // do not reach 645.
    EXPECT_EQ(windowSize(14, 9).width, 618);
    EXPECT_EQ(windowSize(15, 9).width, 639);  // not 645
    EXPECT_EQ(windowSize(9, 7).height, 390);
    // Height has a floor of 390. For 8 rows, 27 x 8 + 170 = 386 is raised to 390, and the height
    // is capped at 479 from 12 rows on.
    EXPECT_EQ(windowSize(9, 8).height, 390);  // 27H + 170 = 386
    EXPECT_EQ(windowSize(9, 11).height, 467);
    EXPECT_EQ(windowSize(9, 12).height, 479); // not 494
    // The paint scroll height has its own floor of 310, which 7 rows (309) fall under and 8 rows
    // (336) pass.
    EXPECT_EQ(paintScrollSize(9, 7).height, 310);  // 27H + 120 = 309
    EXPECT_EQ(paintScrollSize(9, 8).height, 336);
    EXPECT_EQ(initialScrollSize(9, 8).height, 340);
    EXPECT_EQ(initialScrollSize(9, 9).height, 363);
}

TEST(Positions, CellsPaletteAndPanel)
{
    // Cells are 27 px apart, starting at x 25 and y 50. The palette and panel follow the board's
    // right edge, so they move with the width.
    EXPECT_EQ(cellLeft(1), 25);
    EXPECT_EQ(cellTop(1), 50);
    EXPECT_EQ(cellLeft(9), 25 + 27 * 8);
    EXPECT_EQ(paletteLeft(9), 301);
    EXPECT_EQ(panelLeft(9), 356);
}

}  // namespace
}  // namespace kovra::layout
