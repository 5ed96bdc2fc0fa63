// Game ids of the desktop puzzle collection's Bridges, and its save files.
#include "formats/formats.h"

#include "formats/reading.h"

#include <algorithm>

namespace kovra::formats {

namespace {

using namespace detail;

// The format's facts. A game id is PARAMS:DESC. PARAMS is WxH and then options: i, e, m and d
// each with a number, and L. Only m, the most bridges that may join a pair, matters here; without
// it the collection plays with 2. PARAMS#SEED is a random-seed id: the collection makes the
// puzzle from the seed with its own generator, so it names no puzzle Kovra could read.
constexpr char sizeSeparator = 'x';
constexpr char paramsEnd = ':';
constexpr char seedStart = '#';
constexpr char idSeparators[] = {paramsEnd, seedStart};
constexpr char bridgeLimitOption = 'm';
constexpr char numberedOptions[] = {'i', 'e', 'm', 'd'};
constexpr char flagOption = 'L';
constexpr long kovraBridgeLimit = 2;
constexpr int lowestBridgeLimit = 1, highestBridgeLimit = 4;
// DESC lists the cells row by row, runs continuing across row ends, exactly W x H of them:
constexpr char firstDigitIsland = '1', lastDigitIsland = '9';   // islands 1..9
constexpr char firstLetterIsland = 'A', lastLetterIsland = 'G'; // islands 10..16
constexpr char firstRun = 'a', lastRun = 'z';                   // 1..26 empty cells
// The collection refuses islands side by side and boards with fewer than 2 islands, so the
// writer does too.
constexpr int fewestIslands = 2;
// A save file is records KEY:LENGTH:VALUE, each ending in a line feed, the key padded with spaces.
// The first is SAVEFILE; GAME names the puzzle, PARAMS (CPARAMS for the game being played, when
// there is one) gives its parameters, DESC its description. The moves after them are not read.
constexpr std::string_view saveFileStart = "SAVEFILE:";
constexpr std::string_view gameKey = "GAME", gameName = "Bridges";
constexpr std::string_view paramsKey = "PARAMS", currentParamsKey = "CPARAMS", descKey = "DESC";

struct Problem {
    std::size_t at = 0;
    std::string message;
};

struct Params {
    int width = 0, height = 0;
};

// PARAMS in text[pos, end).
std::optional<Problem> readParams(std::string_view text, std::size_t pos, std::size_t end, Params& params)
{
    text = text.substr(0, end);
    const std::size_t widthAt = pos;
    const long width = readNumber(text, pos);
    if (width < 0)
        return Problem{pos, "expected the size, WxH, here: not a game id of Bridges, which starts with it"};
    if (pos >= end || text[pos] != sizeSeparator)
        return Problem{pos, std::string("expected '") + sizeSeparator +
                                "' and the number of rows here: not a game id of Bridges, which starts with WxH"};
    const std::size_t heightAt = ++pos;
    const long height = readNumber(text, pos);
    if (height < 0)
        return Problem{pos, "expected the number of rows here"};
    if (std::string why = widthRefusal(width); !why.empty())
        return Problem{widthAt, std::move(why)};
    if (std::string why = heightRefusal(height); !why.empty())
        return Problem{heightAt, std::move(why)};
    params = {static_cast<int>(width), static_cast<int>(height)};

    long limit = -1;
    std::size_t limitAt = 0;
    while (pos < end) {
        const char option = text[pos];
        const std::size_t optionAt = pos++;
        if (option == flagOption)
            continue;
        bool numbered = false;
        for (char c : numberedOptions)
            numbered = numbered || c == option;
        const long value = numbered ? readNumber(text, pos) : -1;
        if (value < 0)
            return Problem{optionAt, "unexpected " + describeCharacter(text, optionAt) +
                                         " in the parameters: not a game id of Bridges, whose parameters are "
                                         "WxH, then i, e, m and d with a number, and L"};
        if (option == bridgeLimitOption) {
            limit = value;
            limitAt = optionAt;
        }
    }
    if (limit >= 0 && limit != kovraBridgeLimit) {
        const std::string option = std::string(1, bridgeLimitOption) + std::to_string(limit);
        if (limit < lowestBridgeLimit || limit > highestBridgeLimit)
            return Problem{limitAt, option + ": not a bridge limit of the game (m1 to m4)"};
        return Problem{limitAt, option + ": at most " + std::to_string(limit) + " bridge" +
                                    (limit == 1 ? "" : "s") +
                                    " between a pair; Kovra plays the rules with at most 2 (m2)"};
    }
    return std::nullopt;
}

// DESC in text[pos, end).
std::optional<Problem> readDesc(std::string_view text, std::size_t pos, std::size_t end,
                                const Params& params, Board& board)
{
    board = Board::empty(params.width, params.height);
    const std::size_t cells = board.islands.size();
    const std::string sizeText = std::to_string(params.width) + " x " + std::to_string(params.height);
    std::size_t cell = 0;
    for (; pos < end; ++pos) {
        const char c = text[pos];
        const int x = static_cast<int>(cell % static_cast<std::size_t>(params.width)) + 1;
        const int y = static_cast<int>(cell / static_cast<std::size_t>(params.width)) + 1;
        if (c >= firstRun && c <= lastRun) {
            cell += static_cast<std::size_t>(c - firstRun + 1);
            if (cell > cells)
                return Problem{pos, "this run of water from " + cellName(x, y) + " goes past the end of the " +
                                        sizeText + " board"};
            continue;
        }
        long number = 0;
        if (c >= firstDigitIsland && c <= lastDigitIsland)
            number = c - '0';
        else if (c >= firstLetterIsland && c <= lastLetterIsland)
            number = c - firstLetterIsland + 10;
        else
            return Problem{pos, "unexpected " + describeCharacter(text, pos) +
                                    (cell < cells ? " at " + cellName(x, y) : std::string(" after the last cell")) +
                                    "; the board is 1-9 and A-G for islands, a-z for runs of water"};
        if (cell == cells)
            return Problem{pos, "an island past the end of the " + sizeText + " board"};
        if (std::string why = numberRefusal(number, x, y); !why.empty())
            return Problem{pos, std::move(why)};
        board.islands[cell++] = static_cast<std::uint8_t>(number);
    }
    if (cell < cells)
        return Problem{end, "the description ends after " + std::to_string(cell) + " of the " +
                                std::to_string(cells) + " cells of the " + sizeText + " board"};
    return std::nullopt;
}

Decoded decodeId(std::string_view text, std::size_t start)
{
    const std::size_t end = trimmedEnd(text, start);
    // The collection takes whichever of ':' and '#' comes first.
    const std::string_view separators(idSeparators, std::size(idSeparators));
    const std::size_t colon = text.substr(0, end).find_first_of(separators, start);
    Decoded decoded;
    Params params;
    std::optional<Problem> problem;
    if (colon == std::string_view::npos)
        problem = Problem{end, std::string("a game id is PARAMS:DESC; no '") + paramsEnd + "' found"};
    if (!problem)
        problem = readParams(text, start, colon, params);
    if (!problem && text[colon] == seedStart)
        problem = Problem{colon, "a random-seed id: the desktop collection makes its puzzle from the seed "
                                 "after '#' with its own generator; give the game id it shows for that "
                                 "puzzle, WxHm2:DESC"};
    if (!problem)
        problem = readDesc(text, colon + 1, end, params, decoded.board);
    if (problem)
        return {{}, faultAtCharacter(text, problem->at, std::move(problem->message))};
    return decoded;
}

struct Record {
    std::size_t at = 0;  // of the value
    std::string_view value;
    bool found = false;
};

Decoded decodeSaveFile(std::string_view text, std::size_t pos)
{
    const auto fault = [&](std::size_t at, std::string message) {
        return Decoded{{}, faultAtLine(text, at, std::move(message))};
    };
    Record game, params, currentParams, desc;
    while (pos < text.size()) {
        const std::size_t recordAt = pos;
        std::size_t colon = pos;
        while (colon < text.size() && text[colon] != ':' && text[colon] != '\n')
            ++colon;
        if (colon == text.size() || text[colon] != ':')
            return fault(recordAt, "not a save file record; expected KEY:LENGTH:VALUE");
        std::string_view key = text.substr(pos, colon - pos);
        while (key.ends_with(' '))
            key.remove_suffix(1);
        pos = colon + 1;
        const long length = readNumber(text, pos, static_cast<long>(text.size()));
        if (length < 0 || pos >= text.size() || text[pos] != ':')
            return fault(pos, "expected the record's length and a ':' here");
        ++pos;
        if (static_cast<std::size_t>(length) > text.size() - pos)
            return fault(recordAt, "the record is cut short: the file ends inside its value");
        const Record record{pos, text.substr(pos, static_cast<std::size_t>(length)), true};
        pos += static_cast<std::size_t>(length);
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos++] != '\n')
            return fault(pos - 1, "expected the end of the line after the record's value");
        for (auto [name, slot] : {std::pair{gameKey, &game}, std::pair{paramsKey, &params},
                                  std::pair{currentParamsKey, &currentParams}, std::pair{descKey, &desc}})
            if (key == name && !slot->found)
                *slot = record;
    }

    if (!game.found)
        return fault(text.size(), "the save file names no game");
    if (game.value != gameName)
        return fault(game.at, "a save file of " + std::string(game.value.substr(0, 40)) + ", not of " +
                                  std::string(gameName));
    const Record& usedParams = currentParams.found ? currentParams : params;
    if (!usedParams.found)
        return fault(text.size(), "the save file has no PARAMS record");
    if (!desc.found)
        return fault(text.size(), "the save file has no DESC record");
    Decoded decoded;
    Params size;
    std::optional<Problem> problem =
        readParams(text, usedParams.at, usedParams.at + usedParams.value.size(), size);
    if (!problem)
        problem = readDesc(text, desc.at, desc.at + desc.value.size(), size, decoded.board);
    if (problem)
        return fault(problem->at, std::move(problem->message));
    return decoded;
}

}  // namespace

namespace detail {

// Any id of the collection: PARAMS, letters and digits with at least one digit, then ':' (not
// "://", an address) or '#'. Another game's is refused by the parameters' reader, naming it.
bool looksLikeGameId(std::string_view text, std::size_t pos)
{
    if (text.substr(pos).starts_with(saveFileStart))
        return true;
    bool digit = false;
    for (; pos < text.size() && (isDigit(text[pos]) || isLetter(text[pos])); ++pos)
        digit = digit || isDigit(text[pos]);
    if (!digit || pos >= text.size())
        return false;
    return text[pos] == seedStart || (text[pos] == paramsEnd && !text.substr(pos).starts_with("://"));
}

Encoded encodeGameId(const Board& board)
{
    if (const auto pair = islandsSideBySide(board))
        return {{}, sideBySideName(*pair) + "; the desktop collection takes no such puzzle"};
    const auto islands =
        std::count_if(board.islands.begin(), board.islands.end(), [](std::uint8_t n) { return n != 0; });
    if (islands < fewestIslands)
        return {{}, (islands == 0 ? std::string("no islands") : "only 1 island") +
                        "; the desktop collection takes no puzzle with fewer than " +
                        std::to_string(fewestIslands)};
    std::string text = std::to_string(board.width) + sizeSeparator + std::to_string(board.height) +
                       bridgeLimitOption + std::to_string(kovraBridgeLimit) + paramsEnd +
                       writeCells(board.islands, firstRun, lastRun);
    return {text + "\n", {}};
}

}  // namespace detail

Decoded decodeGameId(std::string_view text)
{
    const std::size_t start = skipLeadingSpace(text);
    if (text.substr(start).starts_with(saveFileStart))
        return decodeSaveFile(text, start);
    return decodeId(text, start);
}

}  // namespace kovra::formats
