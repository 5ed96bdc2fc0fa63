/*
 * Builds boards in the shared global `puzzle`, either from text pictures or at random, and turns
 * the board back into a picture for the solver tests. codeOf and charOf translate between picture
 * characters and cell codes. emptyBoard sizes the board and fills it, so each builder that calls
 * it (setBoard, generatePuzzle, generateNoise and the two checkerboards) replaces the whole grid.
 * sprinkleLeftovers changes the board already there. readBoardFile and hardBoards load plain
 * island pictures from disk.
 */
#include "boards.h"

#include "board/board.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kovra::testing {
namespace {

// '1'..'8' give codes 1..8, and 'a'..'h' give 11..18, a done island being its number plus 10, so
// 'c' gives 13. Any character not listed becomes 0, which is empty water.
std::uint8_t codeOf(char c)
{
    if (c >= '1' && c <= '8')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'h')
        return static_cast<std::uint8_t>(c - 'a' + 11);
    switch (c) {
    case '-': return 21;
    case '=': return 22;
    case '|': return 31;
    case 'H': return 32;
    case 'X': return 100;
    case '9': return 9;
    case '0': return 10;
    default: return 0;
    }
}

// Reverses codeOf for the same codes. Any other code shows as '?', such as 19, 20 or 255, which
// sprinkleLeftovers can write.
char charOf(int code)
{
    if (code >= 1 && code <= 8)
        return static_cast<char>('0' + code);
    if (code >= 11 && code <= 18)
        return static_cast<char>('a' + code - 11);
    switch (code) {
    case 0: return '.';
    case 21: return '-';
    case 22: return '=';
    case 31: return '|';
    case 32: return 'H';
    case 100: return 'X';
    case 9: return '9';
    case 10: return '0';
    default: return '?';
    }
}

// The playable area is indices 1..w and 1..h. Every other cell up to gridColumns x gridRows gets
// 100, the outside code, so a walk that steps past the edge meets a cell that is not empty.
void emptyBoard(int w, int h)
{
    puzzle.boardWidth = static_cast<std::uint8_t>(w);
    puzzle.boardHeight = static_cast<std::uint8_t>(h);
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            puzzle.grid[x][y] = (x >= 1 && x <= w && y >= 1 && y <= h) ? 0 : 100;
}

}  // namespace

// Width comes from the first row only. A shorter later row leaves its missing cells at 0, and a
// longer row's extra characters are dropped. An empty picture gives a 0 x 0 board whose cells are
// all outside.
void setBoard(const std::vector<std::string>& rows)
{
    int h = static_cast<int>(rows.size());
    int w = h ? static_cast<int>(rows[0].size()) : 0;
    emptyBoard(w, h);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w && x <= static_cast<int>(rows[static_cast<std::size_t>(y - 1)].size()); ++x)
            puzzle.grid[x][y] = codeOf(rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]);
}

// Copies the literals into strings and hands them to the vector overload.
void setBoard(std::initializer_list<const char*> rows)
{
    std::vector<std::string> v;
    for (const char* r : rows)
        v.emplace_back(r);
    setBoard(v);
}

// Reads only columns 1..width and rows 1..height, so the outside ring never shows. There is no
// trailing newline.
std::string boardPicture()
{
    std::string s;
    for (int y = 1; y <= puzzle.boardHeight; ++y) {
        if (y > 1)
            s += '\n';
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            s += charOf(puzzle.grid[x][y]);
    }
    return s;
}

// Grows a network from one random island. Each attempt picks an existing island, a direction, a
// length and 1 or 2 bridges, then lays a run that either ends on an island already there or
// creates a new one. While the network grows, every island holds code 1 and `count` keeps its
// bridge total. At the end each island's code becomes its total. The solution picture is taken,
// and then every bridge is cleared. If fewer than two islands result, the whole board is rebuilt.
std::vector<std::string> generatePuzzle(std::mt19937& rng, int w, int h, int links, int maxLength)
{
    static const int dxs[4] = {0, 0, -1, 1}, dys[4] = {-1, 1, 0, 0};
    for (;;) {
        emptyBoard(w, h);
        int count[gridColumns][gridRows] = {};
        std::vector<std::pair<int, int>> islands;
        int x0 = std::uniform_int_distribution<int>(1, w)(rng);
        int y0 = std::uniform_int_distribution<int>(1, h)(rng);
        puzzle.grid[x0][y0] = 1;  // any island code; the numbers come last
        islands.emplace_back(x0, y0);
        for (int k = 0; k < links; ++k) {
            auto [ix, iy] = islands[std::uniform_int_distribution<std::size_t>(0, islands.size() - 1)(rng)];
            int d = std::uniform_int_distribution<int>(0, 3)(rng);
            // Length is at least 2, so at least one bridge cell lies between the two islands.
            int length = std::uniform_int_distribution<int>(2, maxLength < 2 ? 2 : maxLength)(rng);
            int bridges = std::uniform_int_distribution<int>(1, 2)(rng);
            int dist = 1;
            bool ok = true;
            // The walk stops early on an island at distance 2 or more. It fails on any other
            // non-empty cell, including a bridge, the outside ring or an island right next door.
            // If no cell stops it, dist ends equal to length.
            for (; dist < length; ++dist) {
                int cx = ix + dist * dxs[d], cy = iy + dist * dys[d];
                int c = puzzle.grid[cx][cy];
                if (c == 1 && dist >= 2)
                    break;  // an existing island on the way: join it
                if (c != 0) {
                    ok = false;
                    break;
                }
            }
            int tx = ix + dist * dxs[d], ty = iy + dist * dys[d];
            // For example, length 3 from (2,2) going right over empty cells ends with dist 3, so
            // the target is (5,2).
            if (!ok || dist < 2 || puzzle.grid[tx][ty] == 100)
                continue;
            if (puzzle.grid[tx][ty] == 0) {
                puzzle.grid[tx][ty] = 1;
                islands.emplace_back(tx, ty);
            } else if (puzzle.grid[tx][ty] != 1) {
                continue;
            }
            // Vertical runs get 31/32 and horizontal ones 21/22, which picture as '|', 'H', '-'
            // and '='.
            int code = (dys[d] != 0 ? 30 : 20) + bridges;
            for (int s = 1; s < dist; ++s)
                puzzle.grid[ix + s * dxs[d]][iy + s * dys[d]] = static_cast<std::uint8_t>(code);
            count[ix][iy] += bridges;
            count[tx][ty] += bridges;
        }
        if (islands.size() < 2)
            continue;
        std::vector<std::string> solution;
        // Each island joined by some run, so every number is at least 1.
        for (auto [x, y] : islands)
            puzzle.grid[x][y] = static_cast<std::uint8_t>(count[x][y]);
        for (int y = 1; y <= h; ++y) {
            std::string row;
            for (int x = 1; x <= w; ++x)
                row += charOf(puzzle.grid[x][y]);
            solution.push_back(row);
        }
        // Codes above 20 are the bridge codes laid here, so only the numbers and water remain.
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y)
                if (puzzle.grid[x][y] > 20)
                    puzzle.grid[x][y] = 0;
        return solution;
    }
}

// Two draws that land on the same cell overwrite each other, so the board can hold fewer islands
// than asked for.
void generateNoise(std::mt19937& rng, int w, int h, int islands)
{
    emptyBoard(w, h);
    for (int k = 0; k < islands; ++k) {
        int x = std::uniform_int_distribution<int>(1, w)(rng);
        int y = std::uniform_int_distribution<int>(1, h)(rng);
        puzzle.grid[x][y] = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 8)(rng));
    }
}

// Uses the board's current size. An island 1..8 becomes done by adding 10, and a done island
// 11..18 is left alone. Any other cell gets a random entry from the table, which includes 0 and
// 100. A 3 hit twice ends as 13 ('c'), not 23.
void sprinkleLeftovers(std::mt19937& rng, int count)
{
    static const std::uint8_t codes[] = {21, 22, 31, 32, 9, 10, 19, 20, 100, 255, 0};
    int w = puzzle.boardWidth, h = puzzle.boardHeight;
    for (int k = 0; k < count; ++k) {
        int x = std::uniform_int_distribution<int>(1, w)(rng);
        int y = std::uniform_int_distribution<int>(1, h)(rng);
        std::uint8_t& c = puzzle.grid[x][y];
        if (c >= 1 && c <= 8)
            c = static_cast<std::uint8_t>(c + 10);
        else if (c < 11 || c > 18)
            c = codes[std::uniform_int_distribution<std::size_t>(0, sizeof codes - 1)(rng)];
    }
}

// Islands sit on cells where x+y is even. Those in the rightmost `twoColumns` columns are 2s; for
// example, with w=6 and twoColumns=2, columns 5 and 6 hold the 2s.
void checkerboardWithTwoColumns(int w, int h, int twoColumns)
{
    emptyBoard(w, h);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if ((x + y) % 2 == 0)
                puzzle.grid[x][y] = x > w - twoColumns ? 2 : 1;
}

// Counts checkerboard cells column by column, top to bottom, and makes every twoEvery-th one a 2.
// With twoEvery=3, the 3rd, 6th and 9th cells are 2s.
void checkerboardWithTwoEvery(int w, int h, int twoEvery)
{
    emptyBoard(w, h);
    int k = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if ((x + y) % 2 == 0)
                puzzle.grid[x][y] = ++k % twoEvery == 0 ? 2 : 1;
}

// Drops a trailing '\r' so CRLF files read like LF files, and skips blank lines. The rows are kept
// only if their count and widths lie within the min/max constants, all widths match the first row,
// and every character is '.' or '1'..'8'.
std::vector<std::string> readBoardFile(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        rows.push_back(line);
    }
    const bool rectangle = rows.size() >= minBoardHeight && rows.size() <= maxBoardHeight &&
                           std::all_of(rows.begin(), rows.end(), [&](const std::string& r) {
                               return r.size() == rows[0].size() && r.size() >= minBoardWidth &&
                                      r.size() <= maxBoardWidth &&
                                      r.find_first_not_of(".12345678") == std::string::npos;
                           });
    return rectangle ? rows : std::vector<std::string>{};
}

// A .txt file that fails readBoardFile's check still appears, with empty rows. Sorting by name
// keeps the test order the same from run to run.
std::vector<NamedBoard> hardBoards()
{
    std::vector<NamedBoard> boards;
    for (const auto& entry : std::filesystem::directory_iterator(KOVRA_HARD_BOARDS_DIR))
        if (entry.path().extension() == ".txt")
            boards.push_back({entry.path().stem().string(), readBoardFile(entry.path().string())});
    std::sort(boards.begin(), boards.end(),
              [](const NamedBoard& a, const NamedBoard& b) { return a.name < b.name; });
    return boards;
}

}  // namespace kovra::testing
