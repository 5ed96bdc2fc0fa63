// Puzzle files (.blg): the whole puzzle state as a byte stream, and the read and save commands'
// work on it, over plain byte buffers. Opening, reading and writing the file itself belongs to the
// caller; nothing here allocates or touches the file system.
//
// The stream, in this order (W and H are the width and height stored in the stream itself):
//
//   mode, initState, boardWidth, boardHeight   raw bytes
//   selectedNumber                             digit byte (value + 48, modulo 256)
//   remainingIslands, historyLength            base-100 pairs: 48 + v / 100, 48 + v % 100
//   grid, x 0..W+1 outer, y 0..H+1 inner       digit bytes: the board with its outside ring
//   historyX, historyY, historyKind of entries 0..199, one entry after the other, digit bytes
//   messageIndex                               raw byte
//   four line feeds                            bytes of value 10
//
// On disk every stream byte 10 is written as 13 10. Reading turns each pair 13 10, taken from left
// to right, back into 10; every other byte stands for itself (13 without a following 10, and 26,
// which never ends a file).
//
// Reads `puzzle` (board/board.h) to save; writes it when reading. `resizePending` and
// `islandCount` are not stored.
#pragma once

#include "board/board.h"

#include <cstddef>
#include <cstdint>

namespace kovra {

// Bytes in the stream of a W x H puzzle: 735 for 9 x 9.
inline constexpr std::size_t puzzleStreamSize(int w, int h)
{
    return static_cast<std::size_t>(614 + (w + 2) * (h + 2));
}

inline constexpr std::size_t maxPuzzleStreamSize = puzzleStreamSize(maxBoardWidth, maxBoardHeight);

// Room for any puzzle on disk: odd cell codes or history values can make any stream byte a 10,
// and each of those takes two bytes on disk.
inline constexpr std::size_t maxPuzzleFileSize = 2 * maxPuzzleStreamSize;

struct PuzzleBytes {
    std::uint8_t data[maxPuzzleFileSize];
    std::size_t size;
};

// The save command: the current puzzle exactly as it goes to disk (line ends applied). Write all
// `size` bytes to the file; changes nothing in `puzzle`, so saving twice gives identical files.
// Needs the board size within 6..30 x 6..40, which the size dialog and the reader both keep.
PuzzleBytes encodePuzzleFile();

// The same stream before the line-end rule is applied; 614 + (W+2)(H+2) bytes.
PuzzleBytes encodePuzzleStream();

struct PuzzleRead {
    bool complete;         // the message byte was reached: the whole puzzle was replaced
    std::size_t consumed;  // disk bytes taken, up to and including the message byte when complete
};

// The read command, for a file that could be opened: `bytes` is its content (or a prefix of at
// least maxPuzzleFileSize bytes; nothing after the message byte is looked at, so the closing line
// feeds may be missing). Each field is stored in `puzzle` the moment it has been read, as read.
//
// Where the bytes end early (a read error counts as the end), reading stops there: the fields
// before it keep their new values, everything after keeps its old value, and `messageIndex`
// becomes 3. A stored mode outside 0..3, width outside 6..30, height outside 6..40 or
// `historyLength` outside 0..199 is taken as that same end, just before the field: it is not
// stored and nothing after it is read (a bad mode thus leaves the puzzle as it was).
//
// Afterwards `resizePending` is 1, and `initState` is 1 unless `messageIndex` is 3 (then it keeps
// the stored byte, or its old value if the bytes ended before it). Request a full repaint.
PuzzleRead decodePuzzleFile(const std::uint8_t* bytes, std::size_t size);

// The read command for a file that could not be opened: `messageIndex` becomes 3 and nothing
// else changes, `resizePending` and `initState` included. Request a full repaint.
void puzzleFileNotOpened();

// The line-end rule on its own. streamToDisk writes at most 2 * size bytes into `out`,
// diskToStream at most `size`; both return the number written.
std::size_t streamToDisk(const std::uint8_t* stream, std::size_t size, std::uint8_t* out);
std::size_t diskToStream(const std::uint8_t* disk, std::size_t size, std::uint8_t* out);

}  // namespace kovra
