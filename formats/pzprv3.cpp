// pzprv3 files of the web editor, hashikake puzzles with their answer.
#include "formats/formats.h"

#include "formats/reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

namespace kovra::formats {

namespace {

using namespace std::string_view_literals;

// The format's facts. One item a line; lines end in LF, CR-LF or '/', which the web editor reads
// as a line end wherever it stands (a file passed around as one line of text uses it).
constexpr std::string_view versionLinePrefix = "v:";  // an optional first line
constexpr std::string_view magic = "pzprv3";           // or pzprv3.N
constexpr std::string_view puzzleName = "hashikake";
// Then ROWS, COLS, and ROWS lines of cells, each token followed by one space:
constexpr std::string_view noIsland = ".";
constexpr std::string_view unknownIsland = "-";
// A cell or a segment other than these is a number as the web editor reads one (01, 1.0, 1e0,
// 0x1, +1 are all 1). As a cell, -1 is no island there and -2 an island without a number.
constexpr double noIslandNumber = -1, unknownIslandNumber = -2;
// The answer: ROWS lines of COLS - 1 horizontal unit segments, then ROWS - 1 lines of COLS
// vertical ones. A segment is the number of bridges, 0, 1 or 2, or exactly this no-bridge mark,
// which is kept as no bridge.
constexpr std::string_view noBridgeMark = "-1";
constexpr double segmentBridgeCounts[] = {0, 1, 2};
// What follows the answer (an info:{json} line, trial data) is not read. A file that ends after
// the cells, or goes on with its info line, has no answer.
constexpr std::string_view infoLinePrefix = "info:";
constexpr char lineEnds[] = {'\n', '/'};
// The web editor joins islands side by side directly; Kovra's board cannot, so they are refused.

struct Line {
    std::size_t start = 0;
    std::string_view text;  // without its line end
};

struct Token {
    std::size_t at = 0;  // offset in the whole text
    std::string_view text;
};

class Lines {
public:
    explicit Lines(std::string_view text) : text_(text), pos_(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    std::size_t pos() const { return pos_; }

    Line next()
    {
        if (atEnd())
            return {text_.size(), {}};
        Line line{pos_, {}};
        std::size_t end = text_.find_first_of(std::string_view(lineEnds, std::size(lineEnds)), pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        pos_ = end + 1;
        line.text = text_.substr(line.start, end - line.start);
        if (line.text.ends_with('\r'))
            line.text.remove_suffix(1);
        return line;
    }

    Line peek() const { return Lines(*this).next(); }

    // Only blank lines left.
    bool onlyBlankLeft() const
    {
        for (std::size_t i = pos_; i < text_.size(); ++i)
            if (!detail::isSpace(text_[i]) && text_[i] != lineEnds[1])
                return false;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_;
};

std::vector<Token> tokensOf(const Line& line)
{
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < line.text.size();) {
        if (line.text[i] == ' ' || line.text[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.text.size() && line.text[end] != ' ' && line.text[end] != '\t')
            ++end;
        tokens.push_back({line.start + i, line.text.substr(i, end - i)});
        i = end;
    }
    return tokens;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && detail::isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && detail::isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isMagic(std::string_view line)
{
    line = trimmed(line);
    if (!line.starts_with(magic))
        return false;
    line.remove_prefix(magic.size());
    if (line.empty())
        return true;
    if (line.front() != '.' || line.size() == 1)
        return false;
    for (char c : line.substr(1))
        if (!detail::isDigit(c))
            return false;
    return true;
}

// The token as the web editor turns it into a number: decimal with a sign, a fraction and an
// exponent, Infinity, or 0x, 0o, 0b digits without a sign. Anything else is no number.
std::optional<double> numberOf(std::string_view token)
{
    if (token.size() > 2 && token[0] == '0') {
        const char kind = static_cast<char>(token[1] | 0x20);
        const int radix = kind == 'x' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
        if (radix != 0) {
            double value = 0;
            for (const char c : token.substr(2)) {
                const char lower = static_cast<char>(c | 0x20);
                const int digit = detail::isDigit(c) ? c - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : radix;
                if (digit >= radix)
                    return std::nullopt;
                value = value * radix + digit;
            }
            return value;
        }
    }
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+'))
        ++i;
    const std::string_view unsignedPart = token.substr(i);
    if (unsignedPart == "Infinity")
        return negative ? -HUGE_VAL : HUGE_VAL;
    const auto digitsAt = [&] {
        const std::size_t from = i;
        while (i < token.size() && detail::isDigit(token[i]))
            ++i;
        return i - from;
    };
    std::size_t digits = digitsAt();
    if (i < token.size() && token[i] == '.') {
        ++i;
        digits += digitsAt();
    }
    if (digits == 0)
        return std::nullopt;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (digitsAt() == 0)
            return std::nullopt;
    }
    if (i != token.size())
        return std::nullopt;
    double value = 0;
    const std::from_chars_result read =
        std::from_chars(unsignedPart.data(), unsignedPart.data() + unsignedPart.size(), value);
    if (read.ec == std::errc::result_out_of_range)  // too small (a negative exponent), or too large
        value = unsignedPart.find("e-") != std::string_view::npos || unsignedPart.find("E-") != std::string_view::npos
                    ? 0
                    : HUGE_VAL;
    return negative ? -value : value;
}

// A number of bridges as a count the readers can name: a whole number, capped far beyond any island.
std::optional<long> wholeNumber(double value)
{
    constexpr double cap = 1e7;
    if (std::isnan(value) || value != std::floor(value))
        return std::nullopt;
    return static_cast<long>(std::clamp(value, -cap, cap));
}

std::string quoted(std::string_view token)
{
    constexpr std::size_t longest = 20;
    return "'" + std::string(token.substr(0, longest)) + (token.size() > longest ? "...'" : "'");
}

}  // namespace

namespace detail {

bool looksLikePzprv3(std::string_view text, std::size_t pos)
{
    text.remove_prefix(pos);
    return text.starts_with(magic) || text.starts_with(versionLinePrefix);
}

Encoded encodePzprv3(const Board& board)
{
    if (const auto pair = islandsSideBySide(board))
        return {{}, joinedIslandsRefusal(*pair)};
    if (const auto fault = bridgeFault(board))
        return {{}, fault->message};
    std::string text = std::string(magic) + "\n" + std::string(puzzleName) + "\n" +
                       std::to_string(board.height) + "\n" + std::to_string(board.width) + "\n";
    for (int y = 1; y <= board.height; ++y) {
        for (int x = 1; x <= board.width; ++x) {
            const int n = board.islands[board.at(x, y)];
            text += (n == 0 ? std::string(noIsland) : std::to_string(n)) + " ";
        }
        text += "\n";
    }
    for (int y = 1; y <= board.height; ++y) {
        for (int x = 1; x < board.width; ++x)
            text += std::to_string(board.right[board.at(x, y)]) + " ";
        text += "\n";
    }
    for (int y = 1; y < board.height; ++y) {
        for (int x = 1; x <= board.width; ++x)
            text += std::to_string(board.below[board.at(x, y)]) + " ";
        text += "\n";
    }
    return {text, {}};
}

}  // namespace detail

using namespace detail;

Decoded decodePzprv3(std::string_view text)
{
    const auto fault = [&](std::size_t at, std::string message) {
        return Decoded{{}, faultAtLine(text, at, std::move(message))};
    };
    Lines lines(text);
    while (!lines.atEnd() && trimmed(lines.peek().text).empty())
        lines.next();
    if (lines.peek().text.starts_with(versionLinePrefix))
        lines.next();

    const Line first = lines.next();
    if (!isMagic(first.text))
        return fault(first.start, "not a pzprv3 file: expected pzprv3 (or pzprv3.N) on the first line, "
                                  "after an optional v: line, found " + quoted(trimmed(first.text)));
    const Line name = lines.next();
    if (trimmed(name.text) != puzzleName)
        return fault(name.start, "not a hashi puzzle: expected hashikake on this line, found " +
                                     quoted(trimmed(name.text)));

    // ROWS, then COLS.
    long size[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Line line = lines.next();
        const std::string_view item = trimmed(line.text);
        const std::size_t at = line.start + static_cast<std::size_t>(item.data() - line.text.data());
        std::size_t pos = 0;
        size[i] = readNumber(item, pos);
        if (size[i] < 0 || pos != item.size())
            return fault(at, i == 0 ? "expected the number of rows on this line"
                                    : "expected the number of columns on this line");
        if (const std::string why = i == 0 ? heightRefusal(size[i]) : widthRefusal(size[i]); !why.empty())
            return fault(at, why);
    }
    const int rows = static_cast<int>(size[0]), cols = static_cast<int>(size[1]);

    Decoded decoded;
    Board& board = decoded.board;
    board = Board::empty(cols, rows);

    // Reads `count` tokens from the next line; a fault names the place.
    const auto lineOfTokens = [&](std::size_t count, const char* what, std::vector<Token>& tokens,
                                  Fault& problem) {
        if (lines.atEnd()) {
            problem = faultAtLine(text, text.size(), std::string("the file ends early: expected a line of ") + what);
            return false;
        }
        const Line line = lines.next();
        tokens = tokensOf(line);
        if (tokens.size() < count)
            problem = faultAtLine(text, line.start + line.text.size(),
                                  "this line has " + std::to_string(tokens.size()) + " " + what +
                                      ", expected " + std::to_string(count));
        else if (tokens.size() > count)
            problem = faultAtLine(text, tokens[count].at,
                                  "this line has more than " + std::to_string(count) + " " + what);
        return !problem;
    };

    std::vector<Token> tokens;
    for (int y = 1; y <= rows; ++y) {
        if (!lineOfTokens(static_cast<std::size_t>(cols), "cells", tokens, decoded.fault))
            return decoded;
        for (int x = 1; x <= cols; ++x) {
            const Token& token = tokens[static_cast<std::size_t>(x - 1)];
            if (token.text == noIsland)
                continue;
            if (token.text == unknownIsland)
                return fault(token.at, unknownIslandRefusal(x, y));
            const std::optional<double> value = numberOf(token.text);
            const std::optional<long> number = value ? wholeNumber(*value) : std::nullopt;
            if (!number)
                return fault(token.at, "unexpected " + quoted(token.text) + " at " + cellName(x, y) +
                                           "; a cell is a number, . (no island) or - (an island without a number)");
            if (*value == noIslandNumber)
                continue;
            if (*value == unknownIslandNumber)
                return fault(token.at, unknownIslandRefusal(x, y));
            if (const std::string why = numberRefusal(*number, x, y); !why.empty())
                return fault(token.at, why);
            board.islands[board.at(x, y)] = static_cast<std::uint8_t>(*number);
            if (const auto pair = neighbourBefore(board, x, y))
                return fault(token.at, joinedIslandsRefusal(*pair));
        }
    }

    if (lines.onlyBlankLeft() || lines.peek().text.starts_with(infoLinePrefix))
        return decoded;

    // Where each segment's token stands, to name it when its run does not fit.
    std::vector<std::size_t> rightAt(board.right.size()), belowAt(board.below.size());
    const auto readSegments = [&](int lineCount, int perLine, bool downward) {
        for (int y = 1; y <= lineCount; ++y) {
            if (!lineOfTokens(static_cast<std::size_t>(perLine), "bridge segments", tokens, decoded.fault))
                return false;
            for (int x = 1; x <= perLine; ++x) {
                const Token& token = tokens[static_cast<std::size_t>(x - 1)];
                const std::optional<double> value =
                    token.text == noBridgeMark ? std::optional<double>(0) : numberOf(token.text);
                const double* count = value ? std::find(std::begin(segmentBridgeCounts), std::end(segmentBridgeCounts), *value)
                                            : std::end(segmentBridgeCounts);
                if (count == std::end(segmentBridgeCounts)) {
                    decoded.fault = faultAtLine(text, token.at, "unexpected " + quoted(token.text) + " between " +
                                                                    cellName(x, y) + " and " +
                                                                    cellName(downward ? x : x + 1, downward ? y + 1 : y) +
                                                                    "; a bridge segment is 0, 1, 2 or -1");
                    return false;
                }
                const std::size_t i = board.at(x, y);
                (downward ? board.below : board.right)[i] = static_cast<std::uint8_t>(*count);
                (downward ? belowAt : rightAt)[i] = token.at;
            }
        }
        return true;
    };
    if (!readSegments(rows, cols - 1, false) || !readSegments(rows - 1, cols, true))
        return decoded;

    if (const auto bad = bridgeFault(board)) {
        const std::size_t i = board.at(bad->x, bad->y);
        return fault(bad->downward ? belowAt[i] : rightAt[i], bad->message);
    }
    return decoded;
}

}  // namespace kovra::formats
