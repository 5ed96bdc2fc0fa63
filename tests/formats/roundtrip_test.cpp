// Every format writes what it reads back: generated boards of every size through all of them.
#include "boards.h"

#include <gtest/gtest.h>

namespace kovra::formatstest {
namespace {

using formats::Format;

TEST(RoundTrip, EveryBoardSizeGoesThroughEveryFormatAndBack)
{
    std::mt19937 rng(14);
    for (int w = 6; w <= 30; ++w)
        for (int h = 6; h <= 40; ++h) {
            const Board board = randomBoard(w, h, rng, false);
            ASSERT_FALSE(formats::bridgeFault(board)) << pictureOf(board);
            const Board islands = islandsOf(board);
            // text -> url -> pzprv3 -> gameid -> text, each read back from what the last wrote.
            Board through = islands;
            for (Format format : {Format::text, Format::url, Format::pzprv3, Format::gameid, Format::text}) {
                const formats::Encoded written = formats::encode(format, through);
                ASSERT_EQ(written.refusal, "") << formatName(format);
                ASSERT_EQ(formats::detect(written.text), format) << written.text;
                const formats::Decoded read = formats::decode(format, written.text);
                ASSERT_FALSE(read.fault) << formatName(format) << " " << w << " x " << h << ": "
                                         << read.fault.message << "\n" << written.text;
                ASSERT_EQ(read.board, islands) << formatName(format) << "\n" << pictureOf(read.board);
                through = read.board;
            }
            // pzprv3 keeps the bridges.
            const formats::Decoded answer = formats::decodePzprv3(formats::encode(Format::pzprv3, board).text);
            ASSERT_FALSE(answer.fault) << answer.fault.message;
            ASSERT_EQ(answer.board, board) << pictureOf(board) << "\n" << pictureOf(answer.board);
        }
}

// The web editor joins them directly and the collection refuses them; only Kovra's picture has them.
TEST(RoundTrip, IslandsSideBySideGoOnlyIntoTheTextPicture)
{
    std::mt19937 rng(41);
    for (int i = 0; i < 50; ++i) {
        const Board board = randomBoard(6 + i % 25, 6 + i % 35, rng, true);
        const formats::Decoded read = formats::decode(Format::text, formats::encode(Format::text, board).text);
        ASSERT_FALSE(read.fault) << read.fault.message;
        EXPECT_EQ(read.board, islandsOf(board));
        for (Format format : {Format::url, Format::pzprv3, Format::gameid}) {
            const formats::Encoded written = formats::encode(format, board);
            EXPECT_TRUE(written.refusal.starts_with("islands side by side at ")) << pictureOf(board);
        }
    }
    // Kovra's board holds them, so an id that has them (written by hand) is read.
    const formats::Decoded read = formats::decodeGameId("6x6m2:12zh");
    EXPECT_FALSE(read.fault) << read.fault.message;
    EXPECT_EQ(read.board, boardOf({"12....", "......", "......", "......", "......", "......"}));
}

}  // namespace
}  // namespace kovra::formatstest
