// The .has text format: a header line "COLS ROWS ISLANDS", then one line of COLS numbers a row.
#include "complete/complete.h"

#include <cstddef>

namespace kovra::complete {

namespace {

// Only row cells are checked against this; the header's three counts are not.
constexpr int maxNumber = 8;       // 0 water, 1..8 an island
// Only significant digits count, and the check runs before the next digit is taken, so a value
// never exceeds 999999.
constexpr int maxDigits = 6;       // longer numbers are refused before they could overflow
constexpr int headerFields = 3;    // COLS ROWS ISLANDS

// column is the 1-based byte offset of the number's first digit in its line.
struct Number {
    int value;
    int column;  // where it starts, from 1
};

// One line split into numbers; a fault names its column.
struct Line {
    std::vector<Number> numbers;
    int faultColumn = 0;
    std::string fault;
};

// `header`: the first line, whose numbers are counts, not cells.
Line splitLine(std::string_view text, bool header = false)
{
    Line line;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Only spaces and tabs separate numbers; a trailing '\r' is already stripped by nextLine,
        // and any other control byte is a fault.
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // The first byte that is neither blank nor digit ends the split, with its 1-based byte
        // position as the fault column.
        if (c < '0' || c > '9') {
            line.faultColumn = static_cast<int>(i) + 1;
            if (c == '-' && header)
                line.fault = "negative number; the first line is \"COLS ROWS ISLANDS\", three counts";
            else if (c == '-')
                line.fault = "negative number; a cell is 0 (water) or 1 to 8 (an island)";
            else if (c > ' ' && c < 0x7f)
                line.fault = std::string("unexpected character '") + c + "'; numbers separated by spaces expected";
            else
                line.fault = "unexpected byte " + std::to_string(static_cast<unsigned char>(c)) +
                             "; numbers separated by spaces expected";
            return line;
        }
        const std::size_t start = i;
        int value = 0;
        int digits = 0;  // leading zeros do not count: 0000002 is 2
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (digits == maxDigits) {
                line.faultColumn = static_cast<int>(start) + 1;
                line.fault = "number too large";
                return line;
            }
            value = value * 10 + (text[i] - '0');
            // For "0012", value stays 0 through both zeros, so digits goes 0, 0, 1, 2.
            digits += value > 0;
            ++i;
        }
        // A 0 is kept as a number here; readHas drops water only when it builds the board.
        line.numbers.push_back({value, static_cast<int>(start) + 1});
    }
    return line;
}

}  // namespace

// Reads line by line; each error returns at once with an empty board and a 1-based line and
// column.
HasRead readHas(std::string_view text)
{
    HasRead read;
    int lineNumber = 0;
    // Captures lineNumber at the moment of the call, so callers adjust it first where the fault
    // belongs to another line.
    const auto fault = [&](int column, std::string message) {
        read.ok = false;
        read.board = {};
        read.line = lineNumber;
        read.column = column;
        read.message = std::move(message);
        return read;
    };

    std::size_t pos = 0;
    // The next line without its line end; false at the end of the text.
    const auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size())
            return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++lineNumber;
        return true;
    };

    std::string_view line;
    // No line was read, so lineNumber is still 0 and is set by hand.
    if (!nextLine(line)) {
        lineNumber = 1;
        return fault(1, "empty file; the first line is \"COLS ROWS ISLANDS\"");
    }
    Line header = splitLine(line, true);
    if (!header.fault.empty())
        return fault(header.faultColumn, header.fault);
    // Too many numbers point at the fourth; too few point one past the end of the line.
    if (header.numbers.size() != headerFields)
        return fault(header.numbers.size() > headerFields ? header.numbers[headerFields].column : static_cast<int>(line.size()) + 1,
                     "the first line is \"COLS ROWS ISLANDS\": three numbers");
    // ISLANDS is not range-checked here; it is only compared with the islands actually found, at
    // the end.
    const Number cols = header.numbers[0], rows = header.numbers[1], islands = header.numbers[2];
    const std::string sizeRange = " 1 to " + std::to_string(maxHasSize);
    if (cols.value < 1 || cols.value > maxHasSize)
        return fault(cols.column, "COLS is " + std::to_string(cols.value) + "; a board has" + sizeRange + " columns");
    if (rows.value < 1 || rows.value > maxHasSize)
        return fault(rows.column, "ROWS is " + std::to_string(rows.value) + "; a board has" + sizeRange + " rows");

    Board& board = read.board;
    board.width = cols.value;
    board.height = rows.value;
    board.rules = Rules::has;
    // Rows and columns are counted from 1, and islands are collected left to right, top to bottom.
    for (int y = 1; y <= rows.value; ++y) {
        if (!nextLine(line)) {
            // Points at the line after the last one read, where the missing row should be.
            ++lineNumber;
            return fault(1, "the text ends after " + std::to_string(y - 1) + " of " +
                                std::to_string(rows.value) + " rows");
        }
        const Line row = splitLine(line);
        if (!row.fault.empty())
            return fault(row.faultColumn, row.fault);
        // A blank or whitespace-only line inside the board is refused rather than skipped.
        if (row.numbers.empty())
            return fault(1, "empty line inside the board: row " + std::to_string(y) + " of " +
                                std::to_string(rows.value) + " expected");
        for (std::size_t k = 0; k < row.numbers.size(); ++k) {
            const Number n = row.numbers[k];
            // This is checked before the value, so a surplus number is reported even when it is
            // also out of range.
            if (static_cast<int>(k) == cols.value)
                return fault(n.column, "more than " + std::to_string(cols.value) + " numbers in a row");
            if (n.value > maxNumber)
                return fault(n.column, std::to_string(n.value) + " is no cell; 0 is water, 1 to 8 an island");
            if (n.value > 0)
                board.islands.push_back({static_cast<int>(k) + 1, y, n.value});
        }
        if (static_cast<int>(row.numbers.size()) < cols.value)
            return fault(static_cast<int>(line.size()) + 1, "only " + std::to_string(row.numbers.size()) +
                                                                " of " + std::to_string(cols.value) + " numbers in this row");
    }
    // Trailing lines may be blank or hold only spaces, but any number or stray byte after the
    // board is a fault.
    while (nextLine(line)) {
        const Line rest = splitLine(line);
        if (!rest.fault.empty())
            return fault(rest.faultColumn, rest.fault);
        if (!rest.numbers.empty())
            return fault(rest.numbers.front().column,
                         "more than the " + std::to_string(rows.value) + " rows the first line gives");
    }
    if (static_cast<int>(board.islands.size()) != islands.value) {
        lineNumber = 1;
        return fault(islands.column, "ISLANDS is " + std::to_string(islands.value) + " but the board has " +
                                         std::to_string(board.islands.size()) + " islands");
    }
    read.ok = true;
    read.line = read.column = 0;
    return read;
}

// Produces text that readHas accepts: a single space between numbers, no trailing blanks, and a
// newline after every line.
std::string writeHas(const Board& board)
{
    // Cells not holding an island stay 0, which is written as water.
    std::vector<int> cells(static_cast<std::size_t>(board.width) * static_cast<std::size_t>(board.height), 0);
    for (const Island& island : board.islands)
        cells[static_cast<std::size_t>(cellId(board, island.x, island.y))] = island.number;
    std::string text = std::to_string(board.width) + " " + std::to_string(board.height) + " " +
                       std::to_string(board.islands.size()) + "\n";
    for (int y = 1; y <= board.height; ++y) {
        for (int x = 1; x <= board.width; ++x) {
            if (x > 1)
                text += ' ';
            text += std::to_string(cells[static_cast<std::size_t>(cellId(board, x, y))]);
        }
        text += '\n';
    }
    return text;
}

}  // namespace kovra::complete
