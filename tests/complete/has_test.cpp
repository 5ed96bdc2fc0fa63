// The .has reader and writer: boards in, clear refusals with line and column out.
#include "support.h"

#include <gtest/gtest.h>

namespace kovra::completetest {
namespace {

// The text mixes a CRLF line end, a tab, doubled and trailing spaces and blank lines at the end,
// all of which the reader must take. Islands are listed in reading order with 1-based coordinates:
// the 2 at row 1, column 3 is the second island, and the 3 at row 2, column 2 the third.
TEST(HasFormat, ReadsABoard)
{
    const complete::HasRead read = complete::readHas("3 2 3\r\n1 0  2\n\t0 3 0 \n\n\n");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.board.width, 3);
    EXPECT_EQ(read.board.height, 2);
    EXPECT_EQ(read.board.rules, complete::Rules::has);
    ASSERT_EQ(read.board.islands.size(), 3u);
    EXPECT_EQ(read.board.islands[1].x, 3);
    EXPECT_EQ(read.board.islands[1].y, 1);
    EXPECT_EQ(read.board.islands[1].number, 2);
    EXPECT_EQ(read.board.islands[2].x, 2);
    EXPECT_EQ(read.board.islands[2].y, 2);

    // Leading zeros are no digits of their own.
    const complete::HasRead padded = complete::readHas("0000002 000001 00000001\n0000000001 0\n");
    // The header reads as 2 1 1 and the row as 1 0: the padding changes no value, so the width
    // stays 2 and one island stands.
    ASSERT_TRUE(padded.ok) << padded.message;
    EXPECT_EQ(padded.board.width, 2);
    EXPECT_EQ(padded.board.islands.size(), 1u);
}

TEST(HasFormat, WritesWhatItReads)
{
    // The writer puts single spaces between cells and a newline after every line, so text already
    // in that form comes back byte for byte.
    const std::string text = "4 3 4\n1 0 0 2\n0 0 0 0\n3 0 0 4\n";
    const complete::HasRead read = complete::readHas(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(complete::writeHas(read.board), text);
    // A last line without its newline still reads, and the writer adds the newline back.
    EXPECT_EQ(complete::writeHas(complete::readHas("1 1 0\n0").board), "1 1 0\n0\n");
}

TEST(HasFormat, RefusesWithTheLineAndColumn)
{
    // Each case gives the 1-based line and column the refusal points at, and a piece of text its
    // message must contain.
    struct Case {
        const char* text;
        int line, column;
        const char* says;
    } cases[] = {
        {"", 1, 1, "empty file"},
        {"3 2\n", 1, 4, "three numbers"},
        {"3 2 1 5\n", 1, 7, "three numbers"},
        {"0 2 0\n", 1, 1, "COLS is 0"},
        {"61 2 0\n", 1, 1, "COLS is 61"},
        {"2 61 0\n", 1, 3, "ROWS is 61"},
        {"2 2 1\n1 0\n", 3, 1, "ends after 1 of 2 rows"},
        {"2 2 1\n1 0\n\n0 0\n", 3, 1, "empty line inside the board"},
        {"2 1 1\n1 9\n", 2, 3, "9 is no cell"},
        {"2 1 1\n1 -1\n", 2, 3, "negative number; a cell is"},
        {"2 -1 1\n1 0\n", 1, 3, "negative number; the first line is \"COLS ROWS ISLANDS\", three counts"},
        {"2 1 1\n1 x\n", 2, 3, "unexpected character 'x'"},
        {"2 1 1\n1 0 0\n", 2, 5, "more than 2 numbers"},
        {"3 1 1\n1 0\n", 2, 4, "only 2 of 3 numbers"},
        {"2 1 1\n1 0\n0 0\n", 3, 1, "more than the 1 rows"},
        {"2 1 2\n1 0\n", 1, 5, "ISLANDS is 2 but the board has 1"},
        {"2 1 1\n1 1234567\n", 2, 3, "too large"},
        {"2 1 1\n1\r0\n", 2, 2, "unexpected byte 13"},
    };
    for (const Case& c : cases) {
        const complete::HasRead read = complete::readHas(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.line, c.line) << c.text << ": " << read.message;
        EXPECT_EQ(read.column, c.column) << c.text << ": " << read.message;
        EXPECT_NE(read.message.find(c.says), std::string::npos) << c.text << ": " << read.message;
        // A refused read leaves the board without islands, so nothing half read comes out with the
        // error.
        EXPECT_TRUE(read.board.islands.empty());
    }
}

TEST(HasFormat, TheLargestBoard)
{
    // 60 is the largest side the reader takes (61 is refused above), and 3600 islands fill every
    // cell.
    std::string text = "60 60 3600\n";
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            text += x == 59 ? "8\n" : "8 ";
    const complete::HasRead read = complete::readHas(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.board.islands.size(), 3600u);
    // Every island side by side with four others, all 8s: every pair doubled, which is a solution.
    const complete::Problem problem = complete::buildProblem(read.board);
    // Only cells in one row or column pair up, and here every neighbour is an island: 60 rows of
    // 59 horizontal pairs plus as many vertical ones, 7080 in all.
    EXPECT_EQ(problem.pairs.size(), 2u * 60 * 59);
    const complete::SearchResult result = complete::search(problem);
    EXPECT_EQ(complete::countOf(result), complete::Count::none);  // the edges and corners cannot take 8
}

}  // namespace
}  // namespace kovra::completetest
