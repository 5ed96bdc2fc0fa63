// kovra-cli: the puzzle without a window. solve, show, check, import and export puzzle files,
// and analyze them with the complete solver.
//
// Every command works on `puzzle` (board/board.h) through the same library the window uses:
// files are read with decodePuzzleFile and written with encodePuzzleFile (puzzlefile/), panel
// buttons are pressed through pressLeft (play/), the solver is autoSolve (solver/). What the window
// would do in between on its own, its paint, is paintAsIfShown below.
//
// Each file is handled as if the program had just started and shown its window, so one file of
// a batch never sees what another left in the grid beyond its own board.
//
// import and export also speak the community's formats through formats/ (a URL, a pzprv3 file,
// a game id); boardOfPuzzle and setImportedBoard carry a board between them and `puzzle`.
//
// Board pictures, one line a row, top row first:
//   1..8  island (a done island shows its number too)   .  empty
//   -  =  one, two horizontal bridges                    |  "  one, two vertical bridges
//   ?     a code no board holds (only from a damaged file)
// A puzzle typed for import uses 1..8 and . (or 0) only.
#pragma once

#include "complete/complete.h"
#include "fileio/fileio.h"
#include "formats/formats.h"
#include "puzzlefile/puzzlefile.h"

#include <cstdint>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

namespace kovra::cli {

// Exit statuses. 64 and up follow the usual meanings for command-line tools.
enum ExitStatus : int {
    exitSolved = 0,         // also: success of every command but check
    exitInconsistent = 1,   // solve: "この問題は成立していません"; check: a fault
    exitUnsolved = 2,       // solve: "このプログラムでは解けません"; generate: none found in time
    exitUnreadable = 3,     // the file could not be read (message 3)
    exitUnknown = 4,        // analyze: the time limit ran out before an answer
    exitUsage = 64,
    exitBadInput = 65,      // import: not a board Kovra can hold; export: not writable in the format
    exitNoInput = 66,       // import: the source could not be read at all
    exitCannotWrite = 73,   // an output file could not be written
};

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;  // import without -o refuses to put a puzzle file on a terminal
    bool errIsTerminal = false;  // long batches show a progress line there
};

// The whole tool: argv without the program name. Standard output is checked once the command
// is done: output that never arrived ends the run with exitCannotWrite and the reason.
int run(const std::vector<std::string>& args, Streams io);

// The real program's standard output: written through the file layer, so a failure (a full disk,
// a closed pipe) keeps the system's reason until the end of the command reports it. After a
// failure nothing more is written.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~DescriptorOutput() override { sync(); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    const std::string& error() const { return error_; }  // "" while all is written

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int fd_;
    char buffer_[8192];
    std::string error_;
};

// --- The window's part ----------------------------------------------------------------------

// What the window's next paint does to the puzzle state (the drawing itself has no state):
// initState 0 resets the board; a reset or a pending resize fits the window, which here only
// clears resizePending; then initState 1 becomes 2.
void paintAsIfShown();

// Program start: the start values, then the first paint (which resets the 9 x 9 board).
void startAsIfLaunched();

struct ReadResult {
    bool ok = false;     // the read left messageIndex other than 3
    std::string reason;  // why not, for the user
    std::uint8_t storedInitState = 0;  // the file's own byte; the read replaces it with 1
};

// The read command on `path` as the window runs it, then its paint.
ReadResult readAsWindow(const std::string& path);
// The same on bytes already read (standard input).
ReadResult readAsWindow(const FileRead& file);

// After a read: the auto-solve button pressed as in mode 1, whatever mode the file held
// (message 4, the immediate paint, message 0, autoSolve, mode 3), then the repaint it asked for.
// Leaves messageIndex 0 solved, 1 inconsistent, 2 beyond the solver; initState 2.
void solveAsWindow();

// writeFileAtomically (fileio/fileio.h): `path` is either untouched or complete; a link is
// written through, a device or pipe refused. On failure `reason` says why.
bool writeFileSafely(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                     std::string& reason);

// --- Pictures ---------------------------------------------------------------------------------

// The board of `puzzle` as a picture, rows joined by '\n' (no trailing newline).
std::string boardPicture();

// One cell code in the picture alphabet.
char pictureChar(int code);

// The islands of `puzzle` only, in the import format.
std::string islandPicture();

struct ImportError {
    int line = 0;    // 1-based; 0 when there is no error
    int column = 0;  // 1-based
    std::string message;
};

// Reads a typed puzzle (the whole stream, then formats::decodeText): all rows the same length,
// 6..30 columns, 6..40 rows, '1'..'8' an island, '.' or '0' empty. CR-LF and a missing last line
// end are taken; empty lines at the end are not rows. Names the first fault. On success `rows`
// holds one island code (0..8) a cell.
ImportError parsePicture(std::istream& text, std::vector<std::vector<std::uint8_t>>& rows);

// Sets `puzzle` to what the window saves after these islands were placed in create mode, the
// palette left at 1, "解答モードへ" pressed and the window painted.
void setImportedPuzzle(const std::vector<std::vector<std::uint8_t>>& rows);

// setImportedPuzzle with the board's islands, then its bridges laid as runs, as a pzprv3 answer
// brings them: mode 2 when any bridge was laid (mode 1 otherwise), the history empty, no island
// done. The board's bridges must pass formats::bridgeFault.
void setImportedBoard(const formats::Board& board);

// The islands of a board value, without bridges.
formats::Board islandsOf(const complete::Board& board);

// The puzzle file import writes for this board: setImportedBoard on `puzzle`, which is then put
// back as it was. For the thread that owns `puzzle` only (the window's, the tool's main thread).
PuzzleBytes importedPuzzleFile(const formats::Board& board);

// The islands of `puzzle` (done or not) and its bridges, one segment at a time: a segment next to
// a bridge cell of its direction carries that cell's count. Other codes are water.
formats::Board boardOfPuzzle();

// --- Checking a solution ----------------------------------------------------------------------

struct CheckFault {
    bool found = false;
    int x = 0, y = 0;  // the cell, column and row from 1
    std::string message;
};

// Is the board of `puzzle` a complete, correct solution? Looks for faults in this order and
// reports the first, cells visited column by column: cell codes and bridge runs (each bridge cell
// on a straight run of one code between two islands, no run meeting a run across it), then the
// bridges each island carries against its number, then whether all islands are one group.
// Done marks do not matter. A board without islands is a solution.
CheckFault checkSolution();

}  // namespace kovra::cli
