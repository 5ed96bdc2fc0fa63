#include "puzzlefile/puzzlefile.h"

namespace kovra {
namespace {

constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t carriageReturn = 13;
constexpr int digitZero = 48;

// The field order of the stream, stated once: the writer and the reader both walk it. Each step
// returns false where the reader met the end of its bytes; from there on nothing is touched.
// The reader stores every field as soon as it has it, so the cell block runs over the W and H
// just read, and a failed read leaves the fields before the failure replaced.
template <class Io>
bool walkStream(Io& io)
{
    if (!io.bounded(puzzle.mode, modeCreate, modeSolved) || !io.raw(puzzle.initState)
        || !io.bounded(puzzle.boardWidth, minBoardWidth, maxBoardWidth)
        || !io.bounded(puzzle.boardHeight, minBoardHeight, maxBoardHeight)
        || !io.digit(puzzle.selectedNumber) || !io.pair(puzzle.remainingIslands)
        || !io.count(puzzle.historyLength, 0, historyCapacity - 1))
        return false;
    for (int x = 0; x <= puzzle.boardWidth + 1; ++x)
        for (int y = 0; y <= puzzle.boardHeight + 1; ++y)
            if (!io.digit(puzzle.grid[x][y]))
                return false;
    // All 200 entries, whatever historyLength says: the ones above it travel along unread.
    for (int i = 0; i < historyCapacity; ++i)
        if (!io.digit(puzzle.historyX[i]) || !io.digit(puzzle.historyY[i])
            || !io.digit(puzzle.historyKind[i]))
            return false;
    if (!io.raw(puzzle.messageIndex))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!io.closingLineFeed())
            return false;
    return true;
}

class StreamWriter {
public:
    explicit StreamWriter(PuzzleBytes& out) : out_(out) { out_.size = 0; }

    bool raw(std::uint8_t value) { return put(value); }
    bool bounded(std::uint8_t value, int, int) { return put(value); }
    bool digit(std::uint8_t value) { return put(static_cast<std::uint8_t>(value + digitZero)); }
    bool pair(std::int16_t value)
    {
        // / and % truncate toward zero, so a negative count keeps its sign in both bytes.
        return put(static_cast<std::uint8_t>(digitZero + value / 100))
               && put(static_cast<std::uint8_t>(digitZero + value % 100));
    }
    bool count(std::int16_t value, int, int) { return pair(value); }
    bool closingLineFeed() { return put(lineFeed); }

private:
    bool put(std::uint8_t byte)
    {
        out_.data[out_.size++] = byte;
        return true;
    }

    PuzzleBytes& out_;
};

// Hands out stream bytes from disk bytes, undoing the line-end rule on the way.
class DiskSource {
public:
    DiskSource(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool next(std::uint8_t& byte)
    {
        if (pos_ >= size_)
            return false;
        if (bytes_[pos_] == carriageReturn && pos_ + 1 < size_ && bytes_[pos_ + 1] == lineFeed) {
            byte = lineFeed;
            pos_ += 2;
        } else {
            byte = bytes_[pos_];
            pos_ += 1;
        }
        return true;
    }

    std::size_t position() const { return pos_; }
    void rewind(std::size_t position) { pos_ = position; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class StreamReader {
public:
    explicit StreamReader(DiskSource& source) : source_(source) {}

    bool raw(std::uint8_t& field) { return source_.next(field); }

    // A size outside the grid's room would send the cell block past the grid, and a mode outside
    // 0..3 is no puzzle's (another program's file, most likely), so either counts as the end of
    // the file, met just before it.
    bool bounded(std::uint8_t& field, int least, int most)
    {
        std::size_t start = source_.position();
        std::uint8_t byte = 0;
        if (!source_.next(byte))
            return false;
        if (byte < least || byte > most) {
            source_.rewind(start);
            return false;
        }
        field = byte;
        return true;
    }

    bool digit(std::uint8_t& field)
    {
        std::uint8_t byte = 0;
        if (!source_.next(byte))
            return false;
        field = static_cast<std::uint8_t>(byte - digitZero);
        return true;
    }

    bool pair(std::int16_t& field)
    {
        std::int16_t value = 0;
        if (!readPair(value))
            return false;
        field = value;
        return true;
    }

    // historyLength indexes the history arrays at the next press, so it is bounded like a size.
    bool count(std::int16_t& field, int least, int most)
    {
        std::size_t start = source_.position();
        std::int16_t value = 0;
        if (!readPair(value))
            return false;
        if (value < least || value > most) {
            source_.rewind(start);
            return false;
        }
        field = value;
        return true;
    }

    // The closing line feeds are not needed: a file that stops after its message byte is whole.
    bool closingLineFeed() { return true; }

private:
    bool readPair(std::int16_t& value)
    {
        std::uint8_t first = 0, second = 0;
        if (!source_.next(first) || !source_.next(second))
            return false;
        value = static_cast<std::int16_t>((first - digitZero) * 100 + (second - digitZero));
        return true;
    }

    DiskSource& source_;
};

}  // namespace

PuzzleBytes encodePuzzleStream()
{
    PuzzleBytes stream;
    StreamWriter writer(stream);
    walkStream(writer);
    return stream;
}

PuzzleBytes encodePuzzleFile()
{
    PuzzleBytes stream = encodePuzzleStream();
    PuzzleBytes disk;
    disk.size = streamToDisk(stream.data, stream.size, disk.data);
    return disk;
}

PuzzleRead decodePuzzleFile(const std::uint8_t* bytes, std::size_t size)
{
    DiskSource source(bytes, size);
    StreamReader reader(source);
    bool complete = walkStream(reader);
    if (!complete)
        puzzle.messageIndex = 3;
    puzzle.resizePending = 1;
    // A stored message 3 reads like a failed read: the stored initState stays.
    if (puzzle.messageIndex != 3)
        puzzle.initState = 1;
    return {complete, source.position()};
}

void puzzleFileNotOpened() { puzzle.messageIndex = 3; }

std::size_t streamToDisk(const std::uint8_t* stream, std::size_t size, std::uint8_t* out)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (stream[i] == lineFeed)
            out[written++] = carriageReturn;
        out[written++] = stream[i];
    }
    return written;
}

std::size_t diskToStream(const std::uint8_t* disk, std::size_t size, std::uint8_t* out)
{
    DiskSource source(disk, size);
    std::size_t written = 0;
    std::uint8_t byte = 0;
    while (source.next(byte))
        out[written++] = byte;
    return written;
}

}  // namespace kovra
