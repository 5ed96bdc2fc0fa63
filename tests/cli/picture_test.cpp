// Typed puzzles in, board pictures out.
#include "support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kovra::clitest {
namespace {

// Turns each picture row into the grid codes that codeOf gives, the form parsePicture fills. This
// lets expectations be written as pictures.
std::vector<std::vector<std::uint8_t>> codesOf(const Picture& rows)
{
    std::vector<std::vector<std::uint8_t>> codes;
    for (const std::string& row : rows) {
        codes.emplace_back();
        for (char c : row)
            codes.back().push_back(codeOf(c));
    }
    return codes;
}

// A 6 by 6 board, the smallest size the parser takes, with islands only.
const Picture sixBySix = {
    "1.2..1",
    "......",
    "3....3",
    "......",
    "......",
    "2.2..1",
};

TEST(ParsePicture, TakesEveryWayOfTypingTheSameBoard)
{
    const auto expected = codesOf(sixBySix);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF", joined(sixBySix)},
        {"CR-LF", "1.2..1\r\n......\r\n3....3\r\n......\r\n......\r\n2.2..1\r\n"},
        {"no last line end", "1.2..1\n......\n3....3\n......\n......\n2.2..1"},
        {"0 for empty", "102001\n000000\n3....3\n......\n......\n2.2..1\n"},
        {"empty lines at the end", joined(sixBySix) + "\n\r\n\n"},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        std::vector<std::vector<std::uint8_t>> rows;
        const cli::ImportError error = cli::parsePicture(text, rows);
        EXPECT_EQ(error.line, 0) << c.name << ": " << error.message;
        EXPECT_EQ(rows, expected) << c.name;
    }
}

// Tests the four corners of the size range, 6 to 30 columns by 6 to 40 rows. Every cell is an 8,
// so each island touches others, and the parser still accepts them.
TEST(ParsePicture, TakesBothEndsOfTheSizeRangeAndNeighbouringIslands)
{
    for (const auto& [w, h] : {std::pair{6, 6}, std::pair{30, 40}, std::pair{30, 6}, std::pair{6, 40}}) {
        Picture rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '8'));
        std::istringstream text(joined(rows));
        std::vector<std::vector<std::uint8_t>> parsed;
        EXPECT_EQ(cli::parsePicture(text, parsed).line, 0) << w << " x " << h;
        EXPECT_EQ(parsed, codesOf(rows)) << w << " x " << h;
    }
}

// Each fault is reported at a 1-based line and column. A row shorter than the first is reported
// where its missing character would be (column 6 for a row of 5), too few rows at the line after
// the last, a multi-byte character at its first byte's column, and an incomplete one as a single
// byte.
TEST(ParsePicture, NamesTheLineAndColumnOfEachFault)
{
    const std::string row6 = "1....1\n";
    const std::string five = row6 + row6 + row6 + row6 + row6;
    std::string fortyOne;
    for (int i = 0; i < 41; ++i)
        fortyOne += row6;
    const struct {
        const char* name;
        std::string text;
        int line, column;
        const char* says;
    } cases[] = {
        {"letter", row6 + "1..x.1\n" + five, 2, 4, "character 'x'"},
        {"nine", row6 + "1....9\n" + five, 2, 6, "character '9'"},
        {"trailing space", row6 + "1....1 \n" + five, 2, 7, "space"},
        {"full-width digit", row6 + "\xEF\xBC\x91.....\n" + five, 2, 1, "character '\xEF\xBC\x91'"},
        {"a byte of no character", row6 + "\xEF\xBC.....\n" + five, 2, 1, "byte 0xEF"},
        {"lone CR", "1..\r..1\n" + five + row6, 1, 4, "byte 0x0D"},
        {"shorter row", row6 + row6 + "1...1\n" + row6 + row6 + row6, 3, 6, "5 columns, the first row has 6"},
        {"longer row", row6 + "1.....1\n" + five, 2, 7, "longer than the first row (6 columns)"},
        {"empty line inside", row6 + row6 + "\n" + row6 + row6 + row6 + row6, 3, 1, "empty line"},
        {"empty line first", "\n" + five + row6, 1, 1, "empty line"},
        {"5 columns", "1...1\n1...1\n1...1\n1...1\n1...1\n1...1\n", 1, 6, "5 columns; a board has 6 to 30"},
        {"31 columns", std::string(31, '.') + "\n", 1, 31, "longer than 30 columns"},
        {"5 rows", five, 6, 1, "only 5 rows; a board has 6 to 40"},
        {"41 rows", fortyOne, 41, 1, "more than 40 rows"},
        {"nothing", "", 1, 1, "no rows"},
        {"blank lines only", "\n\r\n\n", 1, 1, "no rows"},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        std::vector<std::vector<std::uint8_t>> rows;
        const cli::ImportError error = cli::parsePicture(text, rows);
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.name << ": " << error.message;
        // Any fault leaves rows empty, so nothing half-read is used.
        EXPECT_TRUE(rows.empty()) << c.name;
    }
}

// Codes beyond any the picture knows print as '?', and the done islands 'a' and 'h' print as their
// numbers 1 and 8. The island picture for export keeps only island numbers, turning bridges and
// unknown codes into '.'.
TEST(BoardPicture, ShowsEveryCodeAndDropsAllButIslandsForExport)
{
    // setBoard leaves the rest of the state untouched, so it is cleared first.
    resetPuzzleState();
    setBoard({
        "1-a=2.",
        "|.....",
        "3..b-4",
        "\".....",
        "5.....",
        "h.....",
    });
    // grid is indexed [x][y] from 1, so [6][6] and [5][6] are the last two cells of the bottom
    // row.
    puzzle.grid[6][6] = 100;  // what a damaged file can put inside the board
    puzzle.grid[5][6] = 19;
    EXPECT_EQ(cli::boardPicture(),
              "1-1=2.\n"
              "|.....\n"
              "3..2-4\n"
              "\".....\n"
              "5.....\n"
              "8...??");
    EXPECT_EQ(cli::islandPicture(),
              "1.1.2.\n"
              "......\n"
              "3..2.4\n"
              "......\n"
              "5.....\n"
              "8.....");
}

}  // namespace
}  // namespace kovra::clitest
