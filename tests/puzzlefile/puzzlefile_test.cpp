/*
 * Tests the puzzle file encoder and decoder. encodePuzzleStream lays the state out as a byte
 * stream, encodePuzzleFile turns each stream byte 10 into 13 10, and decodePuzzleFile reverses
 * that and loads the global puzzle state field by field. The stream holds nine header bytes, then
 * every cell column by column including the ring, then 200 history entries of x, y and kind, then
 * a message byte and four closing feeds. Tests set the state, save it, overwrite it with setOther
 * and read it back, so any field the read skips shows the other value.
 */
#include "puzzlefile/puzzlefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kovra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// '.' empty, '1'..'8' island, 'A'..'H' done island 1..8, '-' '=' horizontal and '|' '!'
// vertical single and double bridge.
std::uint8_t cellCode(char c)
{
    switch (c) {
    case '.': return cellEmpty;
    case '-': return cellHorizontal1;
    case '=': return cellHorizontal2;
    case '|': return cellVertical1;
    case '!': return cellVertical2;
    default:
        // Digits map to their own value, so '3' is island 3.
        if (c >= '1' && c <= '8')
            return static_cast<std::uint8_t>(c - '0');
        // Any other character is counted from 'A' at cellDoneFirst.
        return static_cast<std::uint8_t>(c - 'A' + cellDoneFirst);
    }
}

// Takes the size from the rows and lets resetBoard clear the grid. It then writes each character
// one cell in from the ring, row y column x into grid[x + 1][y + 1], so the grid is indexed column
// first.
void setBoard(const std::vector<std::string>& rows)
{
    puzzle.boardWidth = static_cast<std::uint8_t>(rows[0].size());
    puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
    resetBoard();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            puzzle.grid[x + 1][y + 1] = cellCode(rows[y][x]);
}

// Writes entry i directly without touching historyLength, so entries above the length can be set
// too.
void setHistory(int i, int kind, int x, int y)
{
    puzzle.historyKind[i] = static_cast<std::uint8_t>(kind);
    puzzle.historyX[i] = static_cast<std::uint8_t>(x);
    puzzle.historyY[i] = static_cast<std::uint8_t>(y);
}

// Copies the disk form returned by the encoder into a vector, so tests can compare and slice it.
Bytes saved()
{
    PuzzleBytes file = encodePuzzleFile();
    return Bytes(file.data, file.data + file.size);
}

Bytes savedStream()
{
    PuzzleBytes stream = encodePuzzleStream();
    return Bytes(stream.data, stream.data + stream.size);
}

// Converts with streamToDisk into a buffer of twice the stream size, enough if every byte doubles,
// then trims it to the length returned.
Bytes toDisk(const Bytes& stream)
{
    Bytes disk(2 * stream.size());
    disk.resize(streamToDisk(stream.data(), stream.size(), disk.data()));
    return disk;
}

// Decodes a disk image into the global puzzle state and returns what decodePuzzleFile reports.
PuzzleRead read(const Bytes& disk) { return decodePuzzleFile(disk.data(), disk.size()); }

// Stream offset of cell (x, y) with the ring included: after the 9 header bytes, column x starts
// at x * (h + 2). For a board 9 high, cell (4, 6) is at 9 + 44 + 6 = 59.
std::size_t cellOffset(int x, int y, int h) { return 9 + static_cast<std::size_t>(x * (h + 2) + y); }
// The history starts right after all (w + 2) * (h + 2) cells: at 130 for 9 x 9.
std::size_t historyOffset(int w, int h) { return 9 + static_cast<std::size_t>((w + 2) * (h + 2)); }

// Every field of the state, compared one by one so a failure names it.
void expectSameState(const PuzzleState& a, const PuzzleState& b)
{
    EXPECT_EQ(0, std::memcmp(a.grid, b.grid, sizeof a.grid)) << "grid";
    EXPECT_EQ(a.boardWidth, b.boardWidth);
    EXPECT_EQ(a.boardHeight, b.boardHeight);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.initState, b.initState);
    EXPECT_EQ(a.selectedNumber, b.selectedNumber);
    EXPECT_EQ(a.resizePending, b.resizePending);
    EXPECT_EQ(a.messageIndex, b.messageIndex);
    EXPECT_EQ(a.historyLength, b.historyLength);
    EXPECT_EQ(0, std::memcmp(a.historyKind, b.historyKind, sizeof a.historyKind)) << "historyKind";
    EXPECT_EQ(0, std::memcmp(a.historyX, b.historyX, sizeof a.historyX)) << "historyX";
    EXPECT_EQ(0, std::memcmp(a.historyY, b.historyY, sizeof a.historyY)) << "historyY";
    EXPECT_EQ(a.remainingIslands, b.remainingIslands);
    EXPECT_EQ(a.islandCount, b.islandCount);
}

// A half-solved 9 x 9 puzzle in solve mode; no stream byte of it is 10 before the closing feeds.
void setHalfSolved()
{
    setBoard({
        "3=3..2-2.",
        "|.!......",
        "2.4-B..1.",
        "..!...4..",
        "1.3..2...",
        ".........",
        "2...3..1.",
        ".........",
        "1..2...2.",
    });
    puzzle.mode = modeSolveMoved;
    puzzle.initState = 2;
    puzzle.selectedNumber = 4;
    puzzle.remainingIslands = 14;
    puzzle.historyLength = 5;
    setHistory(0, 20, 2, 1);
    setHistory(1, 21, 2, 1);
    setHistory(2, 30, 1, 2);
    setHistory(3, 30, 3, 2);
    setHistory(4, 5, 5, 3);
    setHistory(5, 31, 3, 4);  // left over above historyLength
    // A message other than 3, so a complete read can be told apart from a failed one, which sets
    // 3.
    puzzle.messageIndex = 5;
}

// A different state in every stored field, for reads that must show what they replaced.
void setOther()
{
    // A size other than 9 x 9, so a read that skips the size keeps 12 x 7; the fills 77, 91, 92
    // and 93 mark every cell and entry the read did not write.
    puzzle.boardWidth = 12;
    puzzle.boardHeight = 7;
    resetBoard();
    std::memset(puzzle.grid, 77, sizeof puzzle.grid);
    std::memset(puzzle.historyKind, 91, sizeof puzzle.historyKind);
    std::memset(puzzle.historyX, 92, sizeof puzzle.historyX);
    std::memset(puzzle.historyY, 93, sizeof puzzle.historyY);
    puzzle.mode = modeSolveFresh;
    puzzle.initState = 0;
    puzzle.selectedNumber = 7;
    puzzle.remainingIslands = 33;
    puzzle.historyLength = 44;
    puzzle.messageIndex = 6;
    puzzle.resizePending = 0;
    puzzle.islandCount = 21;
}

class PuzzleFileTest : public ::testing::Test {
protected:
    // Each test starts from resetPuzzleState.
    void SetUp() override { resetPuzzleState(); }
};

TEST_F(PuzzleFileTest, WriterFollowsTheStreamLayout)
{
    // 6 x 7, so a swap of x and y in the cell block shows.
    const std::vector<std::string> rows = {
        "2-1..3", "|.....", "C...2.", "....|.", "1..2!.", ".....!", "..1..4",
    };
    setBoard(rows);
    puzzle.mode = modeSolveMoved;
    puzzle.initState = 2;
    puzzle.selectedNumber = 4;
    puzzle.remainingIslands = 123;
    puzzle.historyLength = 3;
    setHistory(0, 20, 2, 1);
    setHistory(1, 3, 1, 3);
    setHistory(2, 32, 5, 5);
    puzzle.messageIndex = 7;

    // The header has mode 2, initState 2, width 6 and height 7 as raw bytes, and selection '4' (4
    // + 48). remainingIslands 123 becomes '1' 'G' (1 + 48, 23 + 48) and historyLength 3 becomes
    // '0' '3'.
    Bytes expected = {2, 2, 6, 7, '4', '1', 'G', '0', '3'};
    // 148 is the byte for cell code 100, which the ring cells hold here (see the code table
    // below).
    const Bytes ring(9, 148);
    expected.insert(expected.end(), ring.begin(), ring.end());
    // The first and last 9 bytes are ring columns 0 and 7. Between them, each board column is its
    // top ring cell, its seven rows top to bottom, then its bottom ring cell.
    for (int x = 0; x < 6; ++x) {
        expected.push_back(148);
        for (const std::string& row : rows)
            expected.push_back(static_cast<std::uint8_t>(cellCode(row[static_cast<std::size_t>(x)]) + 48));
        expected.push_back(148);
    }
    expected.insert(expected.end(), ring.begin(), ring.end());
    // History entries as x, y, kind: entry 0 is '2' '1' 'D' (kind 20 + 48), and entry 2 ends in
    // 'P' (32 + 48).
    expected.insert(expected.end(), {'2', '1', 'D', '1', '3', '3', '5', '5', 'P'});
    // The other 197 entries are zero, so three '0' bytes each.
    expected.resize(expected.size() + 3 * 197, '0');
    // Message byte 7 stored raw, then the four closing feeds.
    expected.insert(expected.end(), {7, 10, 10, 10, 10});

    EXPECT_EQ(savedStream(), expected);
    // puzzleStreamSize must agree: 9 + 8 * 9 + 600 + 5 = 686 bytes.
    EXPECT_EQ(expected.size(), puzzleStreamSize(6, 7));
}

// Each code is written at cell (4, 6) of the reset board, 9 high as cellOffset assumes. It must
// appear as code + 48 modulo 256, so 208 gives 0 and 255 gives 47, and must read back unchanged.
TEST_F(PuzzleFileTest, CellCodesAsDigitBytes)
{
    const struct {
        int code;
        int byte;
    } table[] = {{0, 48},  {1, 49},  {8, 56},  {11, 59}, {18, 66},  {21, 69},
                 {22, 70}, {31, 79}, {32, 80}, {100, 148}, {208, 0}, {255, 47}};
    for (const auto& row : table) {
        resetPuzzleState();
        resetBoard();
        puzzle.grid[4][6] = static_cast<std::uint8_t>(row.code);
        Bytes stream = savedStream();
        EXPECT_EQ(stream[cellOffset(4, 6, 9)], row.byte) << row.code;

        // Cleared before the read, so only the read can restore it.
        puzzle.grid[4][6] = 0;
        read(toDisk(stream));
        EXPECT_EQ(puzzle.grid[4][6], row.code);
    }
}

// A count is split into value / 100 and value % 100, each plus 48: 123 gives 49 and 71, -5 gives
// 48 and 43, and 20799 gives 255 and 147.
TEST_F(PuzzleFileTest, CountsAsBase100Pairs)
{
    const struct {
        int value, first, second;
    } table[] = {{0, 48, 48},   {57, 48, 105}, {123, 49, 71}, {199, 49, 147},
                 {200, 50, 48}, {-5, 48, 43},  {20799, 255, 147}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.value);
        resetPuzzleState();
        resetBoard();
        puzzle.remainingIslands = static_cast<std::int16_t>(row.value);
        Bytes stream = savedStream();
        EXPECT_EQ(stream[5], row.first);
        EXPECT_EQ(stream[6], row.second);

        // Overwritten with 1, so the read must bring the value back.
        puzzle.remainingIslands = 1;
        read(toDisk(stream));
        EXPECT_EQ(puzzle.remainingIslands, row.value);
    }
    // historyLength sits right after it in the same form.
    resetPuzzleState();
    resetBoard();
    puzzle.historyLength = 123;
    Bytes stream = savedStream();
    EXPECT_EQ(stream[7], 49);
    EXPECT_EQ(stream[8], 71);
}

TEST_F(PuzzleFileTest, RoundTripOfEveryField)
{
    struct Case {
        const char* name;
        void (*set)();
    };
    const Case cases[] = {
        {"half solved", setHalfSolved},
        {"create mode 30 x 40", [] {
             // The largest board, with cells at its corners, so the far end of the cell block is
             // covered.
             puzzle.boardWidth = 30;
             puzzle.boardHeight = 40;
             resetBoard();
             puzzle.grid[1][1] = 3;
             puzzle.grid[30][40] = 8;
             puzzle.grid[30][1] = 1;
             puzzle.selectedNumber = 8;
             puzzle.initState = 2;
             puzzle.historyLength = 0;
         }},
        {"odd values stored as they are", [] {
             setBoard({"1......", ".......", ".......", ".......", ".......", "......2"});
             puzzle.initState = 13;        // a lone 13 followed by the width
             puzzle.selectedNumber = 0;
             puzzle.remainingIslands = -5;
             puzzle.historyLength = 199;
             puzzle.grid[0][3] = 0;        // a ring cell that is not outside
             puzzle.grid[2][2] = 218;      // digit byte 10: CR LF on disk
             puzzle.grid[2][3] = 221;      // digit byte 13 not followed by 10
             puzzle.grid[3][3] = 9;
             puzzle.grid[4][4] = 234;      // digit byte 26: data, not the end of the file
             setHistory(0, 42, 40, 60);    // coordinates outside the grid travel along
             // For the last entry, x and kind 255 give byte 47 and y 218 gives byte 10.
             setHistory(199, 255, 255, 218);
             puzzle.messageIndex = 200;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPuzzleState();
        c.set();
        // Copy taken before saving; it is the reference for every field.
        const PuzzleState before = puzzle;
        const Bytes file = saved();

        // Overwrites every stored field first, so any field the read misses would show.
        setOther();
        // islandCount is not in the file, so the read must leave setOther's value in place.
        const int islandCount = puzzle.islandCount;
        PuzzleRead result = read(file);

        EXPECT_TRUE(result.complete);
        EXPECT_EQ(puzzle.mode, before.mode);
        EXPECT_EQ(puzzle.boardWidth, before.boardWidth);
        EXPECT_EQ(puzzle.boardHeight, before.boardHeight);
        EXPECT_EQ(puzzle.selectedNumber, before.selectedNumber);
        EXPECT_EQ(puzzle.remainingIslands, before.remainingIslands);
        EXPECT_EQ(puzzle.historyLength, before.historyLength);
        EXPECT_EQ(puzzle.messageIndex, before.messageIndex);
        // Only the ring and board are compared; cells beyond them are not part of the file.
        for (int x = 0; x <= before.boardWidth + 1; ++x)
            for (int y = 0; y <= before.boardHeight + 1; ++y)
                ASSERT_EQ(puzzle.grid[x][y], before.grid[x][y]) << x << "," << y;
        EXPECT_EQ(0, std::memcmp(puzzle.historyKind, before.historyKind, sizeof before.historyKind));
        EXPECT_EQ(0, std::memcmp(puzzle.historyX, before.historyX, sizeof before.historyX));
        EXPECT_EQ(0, std::memcmp(puzzle.historyY, before.historyY, sizeof before.historyY));
        // With no message 3 in these cases, a complete read sets initState and resizePending to 1
        // whatever was stored.
        EXPECT_EQ(puzzle.initState, 1);
        EXPECT_EQ(puzzle.resizePending, 1);
        EXPECT_EQ(puzzle.islandCount, islandCount);  // not stored
        // Saved again it is the same file but for the initState byte, which the read set to 1.
        Bytes again = saved();
        ASSERT_EQ(again.size(), file.size());
        // Byte 1 is initState in both forms, since no 10 comes before it.
        again[1] = file[1];
        EXPECT_EQ(again, file);
    }
}

TEST_F(PuzzleFileTest, SizesOnDiskWithLineEnds)
{
    // Byte 10 in the stream comes only from the closing feeds and a width or height of 10.
    const struct {
        int w, h;
        // Stream size is 9 + (w + 2) * (h + 2) + 605, so 9 + 121 + 605 = 735 for 9 x 9. The disk
        // adds one byte for each 10 in the stream: the four feeds, plus the width or height when
        // it is 10. So 10 x 10 gives 758 + 6 = 764, while 13 and 26 stay single bytes.
        std::size_t stream, disk;
        Bytes header;  // disk bytes of width and height and the byte after them
    } table[] = {
        {9, 9, 735, 739, {9, 9, '1'}},
        {6, 6, 678, 682, {6, 6, '1'}},
        {10, 9, 746, 751, {13, 10, 9, '1'}},
        {9, 10, 746, 751, {9, 13, 10, '1'}},
        {10, 10, 758, 764, {13, 10, 13, 10, '1'}},
        {13, 9, 779, 783, {13, 9, '1'}},
        {26, 9, 922, 926, {26, 9, '1'}},
        {9, 13, 779, 783, {9, 13, '1'}},
        {13, 10, 794, 799, {13, 13, 10, '1'}},
        {30, 40, 1958, 1962, {30, 40, '1'}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
        resetPuzzleState();
        puzzle.boardWidth = static_cast<std::uint8_t>(row.w);
        puzzle.boardHeight = static_cast<std::uint8_t>(row.h);
        resetBoard();
        EXPECT_EQ(savedStream().size(), row.stream);
        EXPECT_EQ(puzzleStreamSize(row.w, row.h), row.stream);
        Bytes file = saved();
        ASSERT_EQ(file.size(), row.disk);
        EXPECT_EQ(Bytes(file.begin() + 2, file.begin() + 2 + static_cast<long>(row.header.size())),
                  row.header);
        // Every file ends with the four feeds as CR LF pairs.
        EXPECT_EQ(Bytes(file.end() - 8, file.end()), Bytes({13, 10, 13, 10, 13, 10, 13, 10}));

        // Read over a different state, so the size can only come from the file.
        setOther();
        EXPECT_TRUE(read(file).complete);
        EXPECT_EQ(puzzle.boardWidth, row.w);
        EXPECT_EQ(puzzle.boardHeight, row.h);
        // selectedNumber 1 comes from the file of the reset state; a messageIndex other than 3
        // shows the read did not fail.
        EXPECT_EQ(puzzle.selectedNumber, 1);
        EXPECT_NE(puzzle.messageIndex, 3);
    }
}

TEST_F(PuzzleFileTest, HistoryBlockAfterBoardResetIsAllZeroDigits)
{
    // resetBoard must leave all 200 entries zero, even after setHalfSolved's entries and for any
    // size, so the 600 history bytes are all 48.
    for (auto [w, h] : {std::pair{9, 9}, std::pair{30, 40}, std::pair{10, 6}}) {
        setHalfSolved();
        puzzle.boardWidth = static_cast<std::uint8_t>(w);
        puzzle.boardHeight = static_cast<std::uint8_t>(h);
        resetBoard();
        Bytes stream = savedStream();
        std::size_t start = historyOffset(w, h);
        EXPECT_EQ(Bytes(stream.begin() + static_cast<long>(start),
                        stream.begin() + static_cast<long>(start + 600)),
                  Bytes(600, 48))
            << w << " x " << h;
    }
}

// Saving twice gives identical files and leaves every field, including the left-over entry, as it
// was.
TEST_F(PuzzleFileTest, SavingChangesNothingAndRepeats)
{
    setHalfSolved();
    const PuzzleState before = puzzle;
    Bytes first = saved();
    Bytes second = saved();
    EXPECT_EQ(first, second);
    expectSameState(puzzle, before);
}

TEST_F(PuzzleFileTest, LineEndRule)
{
    const struct {
        // diskToStream turns each 13 directly followed by 10 into 10 and copies every other byte.
        // A lone 13, a 10 before a 13 and byte 26 pass unchanged, and in 13 13 10 only the second
        // 13 pairs with the 10.
        Bytes disk, stream;
    } table[] = {
        {{13, 10}, {10}},
        {{10}, {10}},
        {{13}, {13}},
        {{13, 13, 10}, {13, 10}},
        {{13, 10, 10}, {10, 10}},
        {{10, 13}, {10, 13}},
        {{26, 13, 48, 26}, {26, 13, 48, 26}},
        {{13, 10, 13, 10, 13}, {10, 10, 13}},
    };
    for (const auto& row : table) {
        // The stream is never longer than its disk form, so a buffer of the disk size is enough.
        Bytes out(row.disk.size());
        out.resize(diskToStream(row.disk.data(), row.disk.size(), out.data()));
        EXPECT_EQ(out, row.stream) << testing::PrintToString(row.disk);
    }

    // Every stream comes back from its disk form unchanged, whatever bytes it holds.
    for (int a = 0; a < 256; ++a)
        for (int b : {10, 13, 26, 0, 48, 255, a}) {
            // a covers every byte and b covers the line-end and edge bytes plus a itself. The
            // second form puts a 13 before a and a 10 after b to test pairing at both ends.
            for (const Bytes& stream : {Bytes{std::uint8_t(a), std::uint8_t(b)},
                                        Bytes{13, std::uint8_t(a), std::uint8_t(b), 10}}) {
                Bytes disk = toDisk(stream);
                Bytes back(disk.size());
                back.resize(diskToStream(disk.data(), disk.size(), back.data()));
                ASSERT_EQ(back, stream);
            }
        }
}

// The fields of a 9 x 9 stream and where they lie.
struct Span {
    // Half-open byte range [first, end) of a field in the 9 x 9 stream.
    std::size_t first, end;
};
// messageAt is 730: after 9 header bytes, 121 cells and 600 history bytes.
constexpr Span modeAt{0, 1}, initAt{1, 2}, widthAt{2, 3}, heightAt{3, 4}, selectedAt{4, 5},
    remainingAt{5, 7}, lengthAt{7, 9}, messageAt{730, 731};

TEST_F(PuzzleFileTest, FileEndingEarlyKeepsWhatWasRead)
{
    setHalfSolved();
    const PuzzleState stored = puzzle;
    const Bytes file = saved();
    ASSERT_EQ(file.size(), 739u);  // disk offsets are stream offsets up to the closing feeds

    setOther();
    const PuzzleState other = puzzle;

    // Cuts fall inside each header field, at the last cell (129) and the history start (130),
    // around the message byte and at the full length.
    const std::size_t cuts[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  60,  129,
                                130, 131, 132, 133, 400, 729, 730, 731, 732, 735, 739};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        puzzle = other;
        PuzzleRead result = read(Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        // The read is complete once the message byte at 730 is in; the closing feeds are not
        // needed.
        const bool complete = cut >= messageAt.end;
        EXPECT_EQ(result.complete, complete);
        // consumed stops after the message byte even when the feeds follow.
        EXPECT_EQ(result.consumed, complete ? messageAt.end : cut);
        // resizePending is set even for an empty file.
        EXPECT_EQ(puzzle.resizePending, 1);

        // A field is taken from the file only when all its bytes lie before the cut; otherwise
        // setOther's value stays. At cut 6, for example, only one byte of remainingIslands is
        // present, so it keeps 33.
        auto from = [&](Span s) -> const PuzzleState& { return s.end <= cut ? stored : other; };
        EXPECT_EQ(puzzle.mode, from(modeAt).mode);
        EXPECT_EQ(puzzle.boardWidth, from(widthAt).boardWidth);
        EXPECT_EQ(puzzle.boardHeight, from(heightAt).boardHeight);
        EXPECT_EQ(puzzle.selectedNumber, from(selectedAt).selectedNumber);
        EXPECT_EQ(puzzle.remainingIslands, from(remainingAt).remainingIslands);
        EXPECT_EQ(puzzle.historyLength, from(lengthAt).historyLength);
        // A short file sets message 3, and initState then holds the raw stored byte if it was
        // read; initState becomes 1 only on a complete read.
        EXPECT_EQ(puzzle.messageIndex, complete ? stored.messageIndex : 3);
        EXPECT_EQ(puzzle.initState, complete ? 1 : from(initAt).initState);
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y) {
                // The file's 11 x 11 block is written cell by cell up to the cut; cells outside it
                // keep setOther's 77.
                bool inBlock = x <= 10 && y <= 10;
                Span at{cellOffset(x, y, 9), cellOffset(x, y, 9) + 1};
                ASSERT_EQ(puzzle.grid[x][y], inBlock ? from(at).grid[x][y] : other.grid[x][y])
                    << x << "," << y;
            }
        for (int i = 0; i < historyCapacity; ++i) {
            // Entry i takes three bytes, x, y, then kind, and each is stored only if it lies
            // before the cut.
            std::size_t at = historyOffset(9, 9) + 3 * static_cast<std::size_t>(i);
            ASSERT_EQ(puzzle.historyX[i], from({at, at + 1}).historyX[i]) << i;
            ASSERT_EQ(puzzle.historyY[i], from({at + 1, at + 2}).historyY[i]) << i;
            ASSERT_EQ(puzzle.historyKind[i], from({at + 2, at + 3}).historyKind[i]) << i;
        }
    }
}

// Reading stops at the message byte: more feeds, or bytes 26 and 0 after it, change nothing and
// are not counted.
TEST_F(PuzzleFileTest, BytesAfterTheMessageByteAreIgnored)
{
    setHalfSolved();
    Bytes file = saved();
    // Cut right after the message byte; this reference state has no feeds at all.
    file.resize(731);
    setOther();
    read(file);
    const PuzzleState bare = puzzle;

    for (const Bytes& tail : {Bytes{10}, Bytes{13, 10, 13, 10, 13, 10, 13, 10, 13, 10},
                              Bytes{1, 2, 3, 26, 0}}) {
        Bytes longer = file;
        longer.insert(longer.end(), tail.begin(), tail.end());
        setOther();
        PuzzleRead result = read(longer);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.consumed, 731u);
        expectSameState(puzzle, bare);
    }
}

TEST_F(PuzzleFileTest, StoredMessageIsShownAndThreeKeepsTheStoredInitState)
{
    // Message 3 alone keeps the stored initState; every other message, even 255, lets the read set
    // initState to 1, and the stored message is kept.
    for (int message : {0, 1, 2, 3, 4, 5, 6, 7, 8, 255}) {
        SCOPED_TRACE(message);
        for (int stored : {0, 2}) {
            setHalfSolved();
            puzzle.messageIndex = static_cast<std::uint8_t>(message);
            puzzle.initState = static_cast<std::uint8_t>(stored);
            Bytes file = saved();
            setOther();
            EXPECT_TRUE(read(file).complete);
            EXPECT_EQ(puzzle.messageIndex, message);
            EXPECT_EQ(puzzle.initState, message == 3 ? stored : 1);
            EXPECT_EQ(puzzle.resizePending, 1);
        }
    }
}

// Reading a 9 x 9 file over a 30 x 40 board writes only the file's 11 x 11 block, ring included,
// and leaves 77 elsewhere, while all 200 history entries are replaced.
TEST_F(PuzzleFileTest, SmallFileOverLargeBoardWritesOnlyItsRectangle)
{
    setHalfSolved();
    const PuzzleState stored = puzzle;
    Bytes file = saved();

    puzzle.boardWidth = 30;
    puzzle.boardHeight = 40;
    resetBoard();
    std::memset(puzzle.grid, 77, sizeof puzzle.grid);
    std::memset(puzzle.historyKind, 91, sizeof puzzle.historyKind);
    read(file);

    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            ASSERT_EQ(puzzle.grid[x][y], x <= 10 && y <= 10 ? stored.grid[x][y] : 77) << x << "," << y;
    EXPECT_EQ(0, std::memcmp(puzzle.historyKind, stored.historyKind, sizeof stored.historyKind));
}

TEST_F(PuzzleFileTest, EveryStreamByteATenStillFitsAndReads)
{
    // Value 218 is written as digit byte 10, so a damaged 30 x 40 file read once can make nearly
    // every byte of the next save a CR LF pair.
    puzzle.boardWidth = 30;
    puzzle.boardHeight = 40;
    resetBoard();
    // Columns 0 to 31 and 42 rows cover the ring and board of 30 x 40.
    for (int x = 0; x <= 31; ++x)
        std::memset(puzzle.grid[x], 218, 42);
    std::memset(puzzle.historyKind, 218, sizeof puzzle.historyKind);
    std::memset(puzzle.historyX, 218, sizeof puzzle.historyX);
    std::memset(puzzle.historyY, 218, sizeof puzzle.historyY);
    puzzle.mode = modeSolved;
    // initState 10 and messageIndex 10 are raw bytes of 10 as well.
    puzzle.initState = 10;
    puzzle.selectedNumber = 218;
    puzzle.remainingIslands = -3838;  // the pair 10 10
    puzzle.messageIndex = 10;
    const PuzzleState before = puzzle;

    Bytes file = saved();
    EXPECT_EQ(file.size(), 2 * maxPuzzleStreamSize - 5);  // all but the mode, size and historyLength
    // maxPuzzleFileSize must hold even this worst case.
    ASSERT_LE(file.size(), maxPuzzleFileSize);

    // A caller may hand over just the first maxPuzzleFileSize bytes of a longer file.
    file.resize(maxPuzzleFileSize + 100, 13);
    resetPuzzleState();
    resetBoard();
    PuzzleRead result = decodePuzzleFile(file.data(), maxPuzzleFileSize);
    EXPECT_TRUE(result.complete);
    PuzzleState expected = before;
    // The read's usual changes: initState 1 and resizePending 1; islandCount is taken from the
    // result, so it is not compared.
    expected.initState = 1;
    expected.resizePending = 1;
    expected.islandCount = puzzle.islandCount;
    expectSameState(puzzle, expected);
}

TEST_F(PuzzleFileTest, FileThatCannotBeOpenedOnlySetsMessage3)
{
    // Failing to open a file changes only messageIndex, to 3. setOther's resizePending of 0 stays,
    // unlike after a failed read, and initState 0 stays too.
    setOther();
    puzzle.initState = 0;
    PuzzleState expected = puzzle;
    expected.messageIndex = 3;
    puzzleFileNotOpened();
    expectSameState(puzzle, expected);
}

TEST_F(PuzzleFileTest, ModeSizeOrHistoryLengthOutOfRangeEndsTheFileThere)
{
    // Patched into the stream of the half-solved puzzle; `stored` says whether the field is taken.
    const struct {
        const char* name;
        // Patch offsets are 0 for mode, 2 width, 3 height and 7 historyLength. Mode 0 and 3 pass
        // while 4 and above fail; width 6 and 30 pass but 0, 5 and 31 fail; height 40 passes but 5
        // and 41 fail. {48, 47} decodes as -1 and {255, 255} as 207 * 100 + 207.
        std::size_t at;
        Bytes bytes;
        bool stored;
    } table[] = {
        {"mode 0", 0, {0}, true},
        {"mode 3", 0, {3}, true},
        {"mode 4", 0, {4}, false},
        {"mode 84", 0, {'T'}, false},
        {"mode 255", 0, {255}, false},
        {"width 5", 2, {5}, false},
        {"width 6", 2, {6}, true},
        {"width 30", 2, {30}, true},
        {"width 31", 2, {31}, false},
        {"width 0", 2, {0}, false},
        {"width 255", 2, {255}, false},
        {"height 5", 3, {5}, false},
        {"height 40", 3, {40}, true},
        {"height 41", 3, {41}, false},
        {"height 46", 3, {46}, false},
        {"historyLength -1", 7, {48, 47}, false},
        {"historyLength 0", 7, {48, 48}, true},
        {"historyLength 199", 7, {49, 147}, true},
        {"historyLength 200", 7, {50, 48}, false},
        {"historyLength 20907", 7, {255, 255}, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        resetPuzzleState();
        setHalfSolved();
        const PuzzleState stored = puzzle;
        Bytes stream = savedStream();
        // Patched into the stream, then converted to disk form, so any byte 10 becomes CR LF as in
        // a real file.
        std::copy(row.bytes.begin(), row.bytes.end(), stream.begin() + static_cast<long>(row.at));

        setOther();
        const PuzzleState other = puzzle;
        PuzzleRead result = read(toDisk(stream));

        EXPECT_EQ(puzzle.resizePending, 1);
        if (row.stored) {
            // The rest of the file then follows the new size; only the header is checked here.
            EXPECT_EQ(puzzle.selectedNumber, stored.selectedNumber);
            continue;
        }
        // A rejected field ends the read at its own offset: fields before it are stored, nothing
        // from it on is, and the message becomes 3.
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.consumed, row.at);
        EXPECT_EQ(puzzle.messageIndex, 3);
        EXPECT_EQ(puzzle.mode, row.at > 0 ? stored.mode : other.mode);
        EXPECT_EQ(puzzle.initState, row.at > 1 ? stored.initState : other.initState);
        EXPECT_EQ(puzzle.boardWidth, row.at > 2 ? stored.boardWidth : other.boardWidth);
        EXPECT_EQ(puzzle.boardHeight, row.at > 3 ? stored.boardHeight : other.boardHeight);
        EXPECT_EQ(puzzle.selectedNumber, row.at > 4 ? stored.selectedNumber : other.selectedNumber);
        // historyLength is never stored from a rejected file here, and the grid and history are
        // never reached.
        EXPECT_EQ(puzzle.historyLength, other.historyLength);
        EXPECT_EQ(0, std::memcmp(puzzle.grid, other.grid, sizeof other.grid));
        EXPECT_EQ(0, std::memcmp(puzzle.historyX, other.historyX, sizeof other.historyX));
    }
}

// Files of other programs that carry the extension: each ends at its first byte, no mode.
TEST_F(PuzzleFileTest, AFileOfAnotherKindLeavesThePuzzleAsItWas)
{
    const struct {
        const char* name;
        std::string bytes;
    } table[] = {
        {"a text log", "This is a log.\r\nThe 9 x 9 board\r\n"},
        {"a picture", "\x89PNG\r\n\x1a\n"},
        {"a program", std::string("\x7f" "ELF\x02\x01\x01\0", 8)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        setOther();
        PuzzleState expected = puzzle;
        expected.messageIndex = 3;
        expected.resizePending = 1;
        // None of the first bytes is a mode from 0 to 3, so the read ends at offset 0, changing
        // only the message to 3 and resizePending to 1.
        PuzzleRead result = read(Bytes(row.bytes.begin(), row.bytes.end()));
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.consumed, 0u);
        expectSameState(puzzle, expected);
    }
}

TEST_F(PuzzleFileTest, SelectionAndCodesAreNotChecked)
{
    // Only the mode, the size and historyLength are bounded; a damaged selection reads as it is.
    setHalfSolved();
    puzzle.selectedNumber = 60;
    puzzle.historyKind[0] = 99;
    Bytes file = saved();
    setOther();
    EXPECT_TRUE(read(file).complete);
    EXPECT_EQ(puzzle.selectedNumber, 60);
    EXPECT_EQ(puzzle.historyKind[0], 99);
    // The stored message 5 shows that the read completed normally.
    EXPECT_EQ(puzzle.messageIndex, 5);
}

}  // namespace
}  // namespace kovra
