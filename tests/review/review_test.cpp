#include "review/review.h"

#include "board/board.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra::review {
namespace {

using test::Picture;

PuzzleState stateOf(const Picture& rows)
{
    resetPuzzleState();
    test::setBoard(rows);
    puzzle.mode = modeSolveMoved;
    return puzzle;
}

TEST(Solved, EveryIslandFullAndAllJoined)
{
    struct Row {
        const char* what;
        Picture board;
        bool solved;
    };
    const Row rows[] = {
        {"one run", {"1-1", "..."}, true},
        {"a double run", {"2=2", "..."}, true},
        {"too few", {"2-2", "..."}, false},
        {"too many", {"1=1", "..."}, false},
        {"vertical and horizontal", {"2-1", "|..", "1.."}, true},
        {"done marks are notes only", {"a-1", "..."}, true},
        {"full but in two groups", {"1-1", "...", "1-1"}, false},
        {"an island left out", {"1-1.", "....", "...1"}, false},
        {"no island", {"...", "..."}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(isSolved(stateOf(r.board)), r.solved) << r.what;
}

TEST(Mistakes, OverfullIslandsAndClosedGroups)
{
    using Islands = std::vector<Island>;
    struct Row {
        const char* what;
        Picture board;
        Islands overfull, closed;
    };
    const Row rows[] = {
        {"a fresh puzzle", {"2..3", "....", "1..2"}, {}, {}},
        {"solved", {"2--3", "|..H", "1..2"}, {}, {}},
        {"over its number", {"1=2", "..."}, {{1, 1}}, {}},
        {"a full pair while others wait", {"1-1.1", ".....", "....1"}, {}, {{1, 1}, {3, 1}}},
        // The lone 1s can only reach across the vertical run: blocked, though they lack a bridge.
        {"blocked by a crossing run", {".3..", ".|..", "1|.1", ".|..", ".3.."}, {}, {{1, 3}, {4, 3}}},
        // The 3 lacks one but its run is double; the lone 1 sees only the full 2.
        {"a double cannot grow, a full island takes none", {"3=2..1"}, {}, {{1, 1}, {3, 1}, {6, 1}}},
        {"done marks change nothing", {"a-a.a", ".....", "....a"}, {}, {{1, 1}, {3, 1}}},
        // A lacking island whose line reaches its own group still counts as open.
        {"open inside its own group", {"2-2", "|..", "2.."}, {}, {}},
        {"over-full and closed", {"1=1.1", ".....", "....1"}, {{1, 1}, {3, 1}}, {{1, 1}, {3, 1}}},
        {"a lone island with nothing outside", {"..", ".3"}, {}, {}},
    };
    for (const Row& r : rows) {
        const Mistakes found = findMistakes(stateOf(r.board));
        EXPECT_EQ(found.overfull, r.overfull) << r.what;
        EXPECT_EQ(found.closed, r.closed) << r.what;
    }
}

TEST(Mistakes, ReadsTheValueItIsGiven)
{
    const PuzzleState wrong = stateOf({"1=2", "..."});
    test::setBoard({"1-1", "..."});
    EXPECT_EQ(findMistakes(wrong).overfull, (std::vector<Island>{{1, 1}}));
    EXPECT_TRUE(findMistakes(puzzle).empty());
    EXPECT_TRUE(isSolved(puzzle));
    EXPECT_FALSE(isSolved(wrong));
}

TEST(Mistakes, DamagedFilesStayInsideTheGrid)
{
    // A claimed size beyond the array and runs that end at the edge count nothing out of bounds.
    PuzzleState state = stateOf({"-1-", "|..", "1.."});
    state.boardWidth = 200;
    state.boardHeight = 200;
    for (int x = 0; x < gridColumns; ++x)
        state.grid[x][0] = cellVertical1;
    const Mistakes found = findMistakes(state);
    EXPECT_EQ(found.overfull, (std::vector<Island>{{2, 1}}));
    EXPECT_EQ(found.closed, (std::vector<Island>{{1, 3}, {2, 1}}));
    EXPECT_FALSE(isSolved(state));
}

}  // namespace
}  // namespace kovra::review
