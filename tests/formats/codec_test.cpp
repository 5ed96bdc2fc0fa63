// Each format on its own: published puzzles, every way of writing one, and what is refused where.
#include "boards.h"

#include <gtest/gtest.h>

namespace kovra::formatstest {
namespace {

using formats::Format;

// The worked example of the URL format; a board smaller than Kovra's.
const Picture workedExample = {
    "4.2..",
    ".3..2",
    "3....",
    ".3.1.",
    "3.4.3",
};

const Picture sixBySix = {
    "1.5..2",
    "......",
    "..3..1",
    "......",
    "2.4..2",
    "......",
};
const Picture sixBySixSolved = {
    "1-5==2",
    "..\"...",
    "..3..1",
    "..|..|",
    "2=4--2",
    "......",
};

// sixBySixSolved as the web editor saves it, with a no-bridge mark and an info line.
const std::string pzprv3Solved =
    "pzprv3\n"
    "hashikake\n"
    "6\n"
    "6\n"
    "1 . 5 . . 2 \n"
    ". . . . . . \n"
    ". . 3 . . 1 \n"
    ". . . . . . \n"
    "2 . 4 . . 2 \n"
    ". . . . . . \n"
    "1 1 2 2 2 \n"
    "0 0 0 0 0 \n"
    "-1 0 0 0 0 \n"
    "0 0 0 0 0 \n"
    "2 2 1 1 1 \n"
    "0 0 0 0 0 \n"
    "0 0 2 0 0 0 \n"
    "0 0 2 0 0 -1 \n"
    "0 0 1 0 0 1 \n"
    "0 0 1 0 0 1 \n"
    "0 0 0 0 0 0 \n"
    "info:{\"author\":\"\",\"comment\":\"\"}\n";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string faultText(const formats::Decoded& d)
{
    return d.fault ? formats::placeOf(d.fault) + ": " + d.fault.message : "no fault";
}

TEST(Url, WritesTheWorkedExampleAndRefusesItsSize)
{
    const std::string url = "https://puzz.link/p?hashi/5/5/4g2i3h23k3g1g3g4g3";
    EXPECT_EQ(formats::encode(Format::url, boardOf(workedExample)).text, url + "\n");
    EXPECT_EQ(faultText(formats::decodeUrl(url)), "character 27: 5 columns; a board has 6 to 30 columns");
}

TEST(Url, ReadsPublishedPuzzlesAndWritesThemBackUnchanged)
{
    const struct {
        std::string url;
        Picture picture;  // empty: not written out here
    } cases[] = {
        {"https://puzz.link/p?hashi/9/9/g2g2g4g2g2g3g1k1g2g4h25g4g2g1k2g3k1g4g2g43h3g4g2k3g2g3g2g4g3g2g",
         {".2.2.4.2.", "2.3.1....", ".1.2.4..2", "5.4.2.1..", "...2.3...", "..1.4.2.4", "3..3.4.2.",
          "....3.2.3", ".2.4.3.2."}},
        {"https://puzz.link/p?hashi/9/9/g1g4h4g22g3g1h1h2g1j23g4g4g5i3g2g3g2i2g2g2g33j2g3h2h3g1g23g3h2g2g", {}},
    };
    for (const auto& c : cases) {
        const formats::Decoded d = formats::decodeUrl(c.url);
        ASSERT_FALSE(d.fault) << c.url << ": " << faultText(d);
        if (!c.picture.empty()) {
            EXPECT_EQ(d.board, boardOf(c.picture)) << pictureOf(d.board);
        }
        EXPECT_EQ(formats::encode(Format::url, d.board).text, c.url + "\n");
    }
}

TEST(Url, TakesEveryWayOfWritingTheSamePuzzle)
{
    const Board expected = boardOf(sixBySix);
    const std::string body = "1g5h2n3h1l2g4h2l";
    ASSERT_EQ(formats::encode(Format::url, expected).text, "https://puzz.link/p?hashi/6/6/" + body + "\n");
    for (const std::string& url : {
             "https://puzz.link/p?hashi/6/6/" + body,
             "http://pzv.jp/p.html?hashikake/6/6/" + body,
             "https://puzz.link/p?bridges_edit/6/6/" + body + "/",
             "https://puzz.link/p?type=player&hashi_play/6/6/" + body,
             "p?type=editor&hashi/6/6/" + body,
             "hashi/6/6/" + body,
             "  hashi/6/6/" + body + "\r\n",
             std::string("hashi/6/6/1g5h-02n3h1l2g4h+002l"),    // long forms of the clues
             std::string("hashi/6/6/1g5h2gggggggg3h1l2g4h2l"),  // runs split up
             // Every other character is one cell, as the web editor counts them: one UTF-16 unit,
             // a character beyond U+FFFF two; line ends are not counted.
             std::string("hashi/6/6/1_5A 2n3h1l2G4h2l"),
             std::string("hashi/6/6/1*5h2n3h1l2g4h2l"),
             std::string("hashi/6/6/1g5\xC3\xA9\xC3\xA9" "2n3\xF0\x9F\x98\x80" "1l2g4h2l"),
             std::string("hashi/6/6/1g5h2n3h\r\n1l2g4h2l"),
             std::string("hashi/6/6/1g5h2n3h1l2g4h2"),          // the rest of the board empty
             std::string("hashi/6/6/1g5h2n3h1l2g4h2l345."),     // nothing after a full board read
         }) {
        const formats::Decoded d = formats::decodeUrl(url);
        EXPECT_FALSE(d.fault) << url << ": " << faultText(d);
        EXPECT_EQ(d.board, expected) << url << "\n" << pictureOf(d.board);
    }
}

// A long clue's group is always its full length, but its number is read as the web editor reads
// it: white space, a sign and 0x passed over, hex digits as far as they go. Each case was read by
// the web editor's own engine; the cells it gave are the ones expected.
TEST(Url, ReadsLongCluesCutShortAsTheWebEditorDoes)
{
    const auto sixBySixWith = [](std::string firstRow) {
        return boardOf({firstRow, "......", "......", "......", "......", "......"});
    };
    const struct {
        std::string body;
        std::string firstRow;
    } cases[] = {
        {"-8z", "8....."},
        {"+08g", "8....."},        // the g is inside the group, not a run of water
        {"- 8", "8....."},
        {"-\xC2\xA0" "8", "8....."},  // a no-break space
        {"-8", "8....."},          // the body ends inside the group
        {"-1g", "1....."},
        {"+0x2g3", "2.3..."},
        {"+-01g1", "..1..."},      // -1 is no clue at all there
        {"-8\xF0\x9F\x98\x80" "1", "8.1..."},  // the group ends inside a character beyond U+FFFF
    };
    for (const auto& c : cases) {
        const std::string url = "https://puzz.link/p?hashi/6/6/" + c.body;
        const formats::Decoded d = formats::decodeUrl(url);
        ASSERT_FALSE(d.fault) << url << ": " << faultText(d);
        EXPECT_EQ(d.board, sixBySixWith(c.firstRow)) << url << "\n" << pictureOf(d.board);
    }
}

// The pictures kovra-cli show and solve print: bridges drawn through the cells, done islands as
// their numbers, and show's header fields before them.
TEST(Text, ReadsThePicturesKovraCliPrintsWithTheirBridges)
{
    std::string picture;
    for (const std::string& row : sixBySixSolved)
        picture += row + "\n";
    const std::string shown = "mode: 3\ninitState: 0\nboardWidth: 6\nboardHeight: 6\nselectedNumber: 4\n"
                              "remainingIslands: 0\nhistoryLength: 9\n"
                              "messageIndex: 5 \xE3\x81\x93\xE3\x81\xAE\n\n" + picture;
    for (const std::string& text : {picture, shown, replaced(shown, "\n\n", "\r\n\r\n")}) {
        const formats::Decoded d = formats::decodeText(text);
        ASSERT_FALSE(d.fault) << text << faultText(d);
        EXPECT_EQ(d.board, boardOf(sixBySixSolved)) << pictureOf(d.board);
    }

    const std::string rows = "......\n......\n......\n......\n";
    const struct {
        std::string text;
        std::string fault;
    } faults[] = {
        {"-1..1.\n..1...\n" + rows, "line 1, column 1: horizontal bridge at (1, 1) runs off the board"},
        {"1-=..2\n......\n" + rows, "line 1, column 3: horizontal run changes between one and two bridges at (3, 1)"},
        {"1-.-2.\n......\n" + rows, "line 1, column 3: horizontal run crosses (3, 1), drawn as an empty cell"},
        {"1--...\n......\n" + rows, "line 1, column 3: horizontal bridge ends in the water at (4, 1)"},
        {"..1...\n2-|-2.\n..1...\n" + rows.substr(7), "bridges cross at (3, 2)"},
        {shown.substr(0, shown.find("\n\n") + 2) + "1-5==2\n..\"...\n..3..1\n..|..|\n2=4--2\n.....\n",
         "line 15, column 6: this row has 5 columns, the first row has 6"},
        {"\xEF\xBC\x91.....\n", "line 1, column 1: unexpected character '\xEF\xBC\x91'"},
    };
    for (const auto& c : faults) {
        const formats::Decoded d = formats::decodeText(c.text);
        EXPECT_NE(faultText(d).find(c.fault), std::string::npos) << c.text << "\n  gives: " << faultText(d)
                                                                  << "\n  wanted: " << c.fault;
    }
}

TEST(Pzprv3, ReadsTheAnswersBridgesAndWritesThemBack)
{
    const Board solved = boardOf(sixBySixSolved);
    // Lines end in LF, CR-LF or '/', which the web editor takes as a line end anywhere.
    std::string crlf, slashes;
    for (char c : pzprv3Solved) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        slashes += c == '\n' ? '/' : c;
    }
    const std::string mixed = replaced(replaced(pzprv3Solved, "1 1 2 2 2 \n", "1 1 2 2 2 /"), "6\n6\n", "6/6\r\n");
    for (const std::string& text : {pzprv3Solved, crlf, slashes, mixed,
                                    "v:1\n" + replaced(pzprv3Solved, "pzprv3\n", "pzprv3.1\n")}) {
        const formats::Decoded d = formats::decodePzprv3(text);
        ASSERT_FALSE(d.fault) << faultText(d);
        EXPECT_EQ(d.board, solved) << pictureOf(d.board);
    }

    // The writer drops the no-bridge marks and the info line, and writes nothing else.
    const formats::Encoded written = formats::encode(Format::pzprv3, solved);
    std::string expected = replaced(replaced(pzprv3Solved, "-1 0 0 0 0", "0 0 0 0 0"), "0 0 2 0 0 -1", "0 0 2 0 0 0");
    expected.erase(expected.find("info:"));
    EXPECT_EQ(written.text, expected);

    // Without an answer, or with its info line right after the cells, there are no bridges.
    const std::string cellsOnly = pzprv3Solved.substr(0, pzprv3Solved.find("1 1 2 2 2"));
    for (const std::string& text : {cellsOnly, cellsOnly + "\n\n", cellsOnly + "info:{}\n", cellsOnly + "//"}) {
        const formats::Decoded d = formats::decodePzprv3(text);
        ASSERT_FALSE(d.fault) << faultText(d);
        EXPECT_EQ(d.board, boardOf(sixBySix));
    }
}

TEST(GameId, ReadsPublishedIdsAndSaveFilesAndWritesIdsBackUnchanged)
{
    const Picture first = {
        "3.....2", ".......", "6.3...2", ".......", "..1..3.", ".......", "4....4.",
    };
    EXPECT_EQ(formats::decodeGameId("7x7m2:3e2g6a3c2i1b3h4d4a").board, boardOf(first));
    for (const std::string id : {"7x7m2:3e2g6a3c2i1b3h4d4a", "7x7m2:4d2b1b4a26b3m1c3c3c2d3",
                                 "7x7m2:a4d32a4b3b3g4a2c2c3g13d2a", "7x7m2:2b4b4a2b2b2e3a2a2j3b2d2b5a3",
                                 "7x7m2:a3d31h3c42b2a3b2e3a6b3b2d3"}) {
        const formats::Decoded d = formats::decodeGameId(id);
        ASSERT_FALSE(d.fault) << id << ": " << faultText(d);
        EXPECT_EQ(formats::encode(Format::gameid, d.board).text, id + "\n");
    }
    // Without m the collection plays with 2 bridges a pair.
    for (const std::string id : {"7x7i30e10m2d0:3e2g6a3c2i1b3h4d4a", "7x7i30e10m2Ld0:3e2g6a3c2i1b3h4d4a",
                                 " 7x7m2:3e2g6a3c2i1b3h4d4a\n", "7x7:3e2g6a3c2i1b3h4d4a", "7x7i30e10d0:3e2g6a3c2i1b3h4d4a"}) {
        const formats::Decoded d = formats::decodeGameId(id);
        EXPECT_FALSE(d.fault) << id << ": " << faultText(d);
        EXPECT_EQ(d.board, boardOf(first)) << id;
    }

    // A save file: the puzzle of its CPARAMS and DESC; the moves are not read.
    const std::string saved =
        "SAVEFILE:26:Portable Puzzle Collection\n"
        "VERSION :1:1\n"
        "GAME    :7:Bridges\n"
        "PARAMS  :13:9x9i30e10m2d0\n"
        "CPARAMS :13:7x7i30e10m2d0\n"
        "DESC    :18:3e2g6a3c2i1b3h4d4a\n"
        "NSTATES :1:2\n"
        "STATEPOS:1:2\n"
        "MOVE    :10:L0,0,6,0,1\n";
    const formats::Decoded d = formats::decodeGameId(saved);
    EXPECT_FALSE(d.fault) << faultText(d);
    EXPECT_EQ(d.board, boardOf(first));
    EXPECT_EQ(formats::detect(saved), Format::gameid);
}

TEST(Detect, TellsTheFormatsApartByTheirFirstCharacters)
{
    const struct {
        std::string text;
        Format format;
    } cases[] = {
        {"1.5..2\n......\n", Format::text},
        {"", Format::text},
        {"hello", Format::text},
        {"https://puzz.link/p?hashi/6/6/1g", Format::url},
        // Any other address is a URL too, and any id of the desktop collection a game id, so that
        // each is refused saying what it is.
        {"https://puzz.link/p?slither/6/6/1g", Format::url},
        {"http://www.kanpen.net/hashi.html?problem=6/6/", Format::url},
        {"p?nurikabe/6/6/zv", Format::url},
        {"localhost:8080", Format::text},
        {"pzprv3/hashikake/6/6/", Format::pzprv3},
        {"hashikake_play/6/6/", Format::url},
        {"hashi 6 6", Format::text},
        {"\xEF\xBB\xBFpzprv3\nhashikake\n", Format::pzprv3},
        {"v:3\npzprv3\n", Format::pzprv3},
        {"7x7m2:3e2g", Format::gameid},
        {"10x12i30e10m2d0L:a", Format::gameid},
        {"7x7#12345", Format::gameid},
        {"6x6:1a1zg", Format::gameid},
        {"w8h8m5M5:3c4", Format::gameid},
        {"v:3:4", Format::pzprv3},
        {"SAVEFILE:1:x\n", Format::gameid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formats::detect(c.text), c.format) << c.text;
}

TEST(Formats, RefuseWhatKovrasBoardCannotHoldNamingThePlace)
{
    const std::string header = "pzprv3\nhashikake\n6\n6\n";
    const std::string cells = pzprv3Solved.substr(header.size(), pzprv3Solved.find("1 1 2 2 2") - header.size());
    const std::string answer = pzprv3Solved.substr(pzprv3Solved.find("1 1 2 2 2"));
    // Islands to cross and islands side by side.
    const std::string crossCells =
        ". 1 . . . . \n. . . . . . \n2 . 2 . . . \n. . . . . . \n. 1 . . . . \n. . . . . . \n";
    const std::string crossAnswer =
        "0 0 0 0 0 \n0 0 0 0 0 \n1 1 0 0 0 \n0 0 0 0 0 \n0 0 0 0 0 \n0 0 0 0 0 \n"
        "0 1 0 0 0 0 \n0 1 0 0 0 0 \n0 1 0 0 0 0 \n0 1 0 0 0 0 \n0 0 0 0 0 0 \n";
    const std::string sideBySide = replaced(crossCells, "2 . 2", "2 2 .");
    const std::string id = "7x7m2:3e2g6a3c2i1b3h4d4a";
    const struct {
        Format format;
        std::string text;
        std::string fault;  // place: message, or its start
    } cases[] = {
        {Format::url, "hashi/5/6/", "character 7: 5 columns; a board has 6 to 30 columns"},
        {Format::url, "hashi/31/6/", "character 7: 31 columns; a board has 6 to 30 columns"},
        {Format::url, "hashi/6/41/", "character 9: 41 rows; a board has 6 to 40 rows"},
        {Format::url, "hashi/6/99999999999/", "character 9: more than 999999 rows"},
        {Format::url, "hashi/6/6/1g9", "character 13: island 9 at (3, 1); an island needs 1 to 8 bridges"},
        {Format::url, "hashi/6/6/0", "character 11: island 0 at (1, 1)"},
        {Format::url, "hashi/6/6/k-10", "character 12: island 16 at (6, 1)"},
        {Format::url, "hashi/6/6/z+100", "character 12: island 256 at (3, 4)"},
        // The web editor's encoder writes 4096 and up with '=' and 8192 and up with '%'.
        {Format::url, "https://puzz.link/p?hashi/6/6/=123zr", "character 31: island 4387 at (1, 1)"},
        {Format::url, "hashi/6/6/k1=fff", "character 13: island 8191 at (1, 2)"},
        {Format::url, "hashi/6/6/%fff", "character 11: island 12287 at (1, 1)"},
        {Format::url, "hashi/6/6/-0A", "character 11: island 10 at (1, 1)"},
        {Format::url, "hashi/6/6/1=12", "character 12: island 4114 at (2, 1)"},
        {Format::url, "hashi/6/6/1%", "character 12: no hex number after '%' for the island at (2, 1); '%' takes 3"},
        {Format::url, "hashi/6/6/-z8", "character 11: no hex number after '-' for the island at (1, 1)"},
        {Format::url, "hashi/6/6/+-8a", "character 11: island -138 at (1, 1)"},
        {Format::url, "hashi/6/6/g--2", "character 12: island without a number at (2, 1)"},
        // Places count characters, not bytes: each of these is one character, and one cell.
        {Format::url, "hashi/6/6/\xC3\xA9\xE3\x81\x82" "9", "character 13: island 9 at (3, 1)"},
        {Format::url, "https://puzz.link/p?hashi/6/6/\xF0\x9F\x98\x80" "9", "character 32: island 9 at (3, 1)"},
        // Islands side by side, which the web editor joins directly; one published puzzle has them.
        {Format::url, "https://puzz.link/p?hashi/6/6/11zt",
         "character 32: islands side by side at (1, 1) and (2, 1); the web editor joins them directly, but "
         "Kovra's board has no cell between them for a bridge"},
        {Format::url, "hashi/6/6/1k1", "character 13: islands side by side at (1, 1) and (1, 2)"},
        {Format::url, "hashi/6/6/g1_A __1", "character 18: islands side by side at (2, 1) and (2, 2)"},
        {Format::url,
         "https://puzz.link/p?hashi/19/14/2g2g3g3g2i2g3g2q2g2g1h3g2g3h2v2i3g2h1g2h1g2g3p2g23g2g2g2j2g2i2h2"
         "g3g3g33zh2h3g1h2g32h1g2g2h2j4g3h1h2l2g1j23g2h4g2g1h2h3g2o1g2h2p2g2i2k1g2g3g4j3h22g3h2",
         "character 55: islands side by side at (17, 1) and (17, 2)"},
        {Format::url, "https://puzz.link/p?hashi/6/6/3g1g2.g",
         "character 36: island without a number at (6, 1); every island needs its number, 1 to 8"},
        {Format::url, "https://puzz.link/p?slither/6/6/abc",
         "character 21: a URL of the web editor's slither puzzle, not of hashi (hashi, hashikake or bridges)"},
        {Format::url, "http://pzv.jp/p.html?type=player&nurikabe_edit/6/6/zv", "character 34: a URL of the web editor's nurikabe puzzle"},
        {Format::url, "http://www.kanpen.net/hashi.html?problem=6/6/1 . 5 . . 2",
         "character 1: a Kanpen URL; Kovra reads the web editor's hashi URLs, https://puzz.link/p?hashi/COLS/ROWS/BODY"},
        {Format::url, "https://puzz.link/", "character 1: not a puzzle URL: expected ?hashi/COLS/ROWS/BODY"},
        {Format::url, "https://puzz.link/list?page=2", "character 24: not a puzzle URL"},
        {Format::url, "hashi/six/6", "character 7: expected the number of columns"},
        {Format::pzprv3, "pzprv2\n",
         "line 1, column 1: not a pzprv3 file: expected pzprv3 (or pzprv3.N) on the first line, after an "
         "optional v: line, found 'pzprv2'"},
        {Format::pzprv3, "pzprv3\nslither\n", "line 2, column 1: not a hashi puzzle: expected hashikake on this line, found 'slither'"},
        {Format::pzprv3, "pzprv3\nhashikake\n5\n6\n", "line 3, column 1: 5 rows; a board has 6 to 40 rows"},
        {Format::pzprv3, "pzprv3\nhashikake\n6\n31\n", "line 4, column 1: 31 columns"},
        {Format::pzprv3, "pzprv3\nhashikake\n6\n", "line 4, column 1: expected the number of columns"},
        {Format::pzprv3, header + replaced(cells, "1 . 5", "1 - 5") + answer,
         "line 5, column 3: island without a number at (2, 1)"},
        {Format::pzprv3, header + replaced(cells, ". . 3", ". . 9") + answer, "line 7, column 5: island 9 at (3, 3)"},
        {Format::pzprv3, header + replaced(cells, ". . 3", ". . 0") + answer, "line 7, column 5: island 0 at (3, 3)"},
        {Format::pzprv3, header + replaced(cells, ". . 3", ". . x") + answer, "line 7, column 5: unexpected 'x' at (3, 3)"},
        {Format::pzprv3, header + replaced(cells, ". . 3", ". . 3.5") + answer, "line 7, column 5: unexpected '3.5' at (3, 3)"},
        {Format::pzprv3, header + replaced(cells, ". . 3", ". . -2") + answer,
         "line 7, column 5: island without a number at (3, 3)"},
        {Format::pzprv3, header + replaced(cells, ". . 3", ". . 1e1") + answer, "line 7, column 5: island 10 at (3, 3)"},
        {Format::pzprv3, header + replaced(cells, ". . . . . . \n", ". . . . . \n") + answer,
         "line 6, column 11: this line has 5 cells, expected 6"},
        {Format::pzprv3, header + replaced(cells, ". . . . . . \n", ". . . . . . . \n") + answer,
         "line 6, column 13: this line has more than 6 cells"},
        {Format::pzprv3, header + cells + replaced(answer, "1 1 2 2 2", "3 1 2 2 2"),
         "line 11, column 1: unexpected '3' between (1, 1) and (2, 1); a bridge segment is 0, 1, 2 or -1"},
        {Format::pzprv3, header + cells + replaced(answer, "0 0 2 0 0 0 \n0 0 2", "0 0 2 0 0 0 \n0 0 -1.0"),
         "line 18, column 5: unexpected '-1.0' between (3, 2) and (3, 3)"},
        {Format::pzprv3, header + cells + replaced(answer, "1 1 2 2 2", "1 1 2 2 NaN"),
         "line 11, column 9: unexpected 'NaN' between (5, 1) and (6, 1)"},
        {Format::pzprv3, header + cells + replaced(answer, "1 1 2 2 2", "1 1 2 2 0"),
         "line 11, column 7: horizontal bridge ends in the water at (5, 1), not on an island"},
        {Format::pzprv3, header + cells + replaced(answer, "1 1 2 2 2", "1 1 2 1 2"),
         "line 11, column 7: horizontal run changes between one and two bridges at (4, 1)"},
        {Format::pzprv3, header + cells + replaced(answer, "1 1 2 2 2 \n0 0 0 0 0", "1 1 2 2 2 \n1 0 0 0 0"),
         "line 12, column 1: horizontal bridge starts in the water at (1, 2), not on an island"},
        {Format::pzprv3, header + cells + answer.substr(0, answer.find("0 0 0 0 0 \n2 2")),
         "line 14, column 1: the file ends early: expected a line of bridge segments"},
        {Format::pzprv3, header + crossCells + crossAnswer, "line 18, column 3: bridges cross at (2, 3)"},
        // Islands side by side, with a bridge between them or without.
        {Format::pzprv3, header + sideBySide + replaced(crossAnswer, "1 1 0 0 0", "1 0 0 0 0"),
         "line 7, column 3: islands side by side at (1, 3) and (2, 3); the web editor joins them directly"},
        {Format::pzprv3, header + sideBySide, "line 7, column 3: islands side by side at (1, 3) and (2, 3)"},
        {Format::gameid, "7x7m1:3e2g6a3c2i1b3h4d4a",
         "character 4: m1: at most 1 bridge between a pair; Kovra plays the rules with at most 2 (m2)"},
        {Format::gameid, "7x7m3:3e2g6a3c2i1b3h4d4a", "character 4: m3: at most 3 bridges between a pair"},
        {Format::gameid, "7x7i30e10m4d0:3e2g6a3c2i1b3h4d4a", "character 10: m4: at most 4 bridges"},
        {Format::gameid, "7x7m9:3e2g6a3c2i1b3h4d4a", "character 4: m9: not a bridge limit of the game (m1 to m4)"},
        {Format::gameid, "7x7m2", "character 6: a game id is PARAMS:DESC; no ':' found"},
        {Format::gameid, "7x7q2:3e2g6a3c2i1b3h4d4a", "character 4: unexpected character 'q' in the parameters"},
        // A random-seed id names no puzzle but the one the collection generates; another game's id.
        {Format::gameid, "7x7i30e10m2d0#306022190263249",
         "character 14: a random-seed id: the desktop collection makes its puzzle from the seed after '#'"},
        {Format::gameid, "7x7m3#3", "character 4: m3"},
        {Format::gameid, "9x9n10:3e2g6a3c2i1b3h4d4a",
         "character 4: unexpected character 'n' in the parameters: not a game id of Bridges"},
        {Format::gameid, "w8h8m5M5:3c4", "character 1: expected the size, WxH, here: not a game id of Bridges"},
        {Format::gameid, "5de:3c4", "character 2: expected 'x' and the number of rows here: not a game id of Bridges"},
        {Format::gameid, "5x7m2:3e2g6a3c2i1b3h4d4a", "character 1: 5 columns"},
        {Format::gameid, "7x41m2:3e2g6a3c2i1b3h4d4a", "character 3: 41 rows"},
        {Format::gameid, "7x7m2:3e2g9a3c2i1b3h4d4a", "character 11: island 9 at (1, 3)"},
        {Format::gameid, "7x7m2:3e2gAa3c2i1b3h4d4a", "character 11: island 10 at (1, 3)"},
        {Format::gameid, "7x7m2:3e2", "character 10: the description ends after 7 of the 49 cells of the 7 x 7 board"},
        {Format::gameid, id + "4", "character 25: an island past the end of the 7 x 7 board"},
        {Format::gameid, "7x7m2:3e2g?a3c2i1b3h4d4a", "character 11: unexpected character '?' at (1, 3)"},
        {Format::gameid, "7x7m2:3e2g\xEF\xBC\x91", "character 11: unexpected character '\xEF\xBC\x91' at (1, 3)"},
        {Format::gameid, "7x7m2:zz", "character 8: this run of water from (6, 4) goes past the end of the 7 x 7 board"},
        {Format::gameid, "SAVEFILE:4:Demo\nGAME    :3:Net\nPARAMS  :3:7x7\nDESC    :1:a\n",
         "line 2, column 12: a save file of Net, not of Bridges"},
        {Format::gameid, "SAVEFILE:4:Demo\nGAME    :7:Bridges\nPARAMS  :5:7x7m2\n",
         "line 4, column 1: the save file has no DESC record"},
        {Format::gameid, "SAVEFILE:4:Demo\nGAME    :7:Bridges\nPARAMS  :5:7x7m3\nDESC    :18:3e2g6a3c2i1b3h4d4a\n",
         "line 3, column 15: m3"},
        {Format::gameid, "SAVEFILE:4:Demo\nGAME    :7:Bridges\nDESC    :99:3e2g",
         "line 3, column 1: the record is cut short"},
        {Format::gameid, "SAVEFILE:4:Demo\nGAME    :7:Bridges\nDESC    :2:3e2g\n",
         "line 3, column 14: expected the end of the line after the record's value"},
    };
    for (const auto& c : cases) {
        const formats::Decoded d = formats::decode(c.format, c.text);
        EXPECT_TRUE(faultText(d).starts_with(c.fault)) << c.text << "\n  gives: " << faultText(d)
                                                       << "\n  wanted: " << c.fault;
    }
}

TEST(Formats, WritersRefuseWhatTheFormatCannotHold)
{
    const Board sideBySide = boardOf({"1.2...", "......", "..3...", "..4...", "......", "......"});
    const Board oneIsland = boardOf({"......", "......", "..3...", "......", "......", "......"});
    const struct {
        Format format;
        Board board;
        std::string refusal;
    } cases[] = {
        {Format::gameid, sideBySide,
         "islands side by side at (3, 3) and (3, 4); the desktop collection takes no such puzzle"},
        {Format::url, sideBySide,
         "islands side by side at (3, 3) and (3, 4); the web editor joins them directly, but Kovra's board "
         "has no cell between them for a bridge"},
        {Format::pzprv3, sideBySide, "islands side by side at (3, 3) and (3, 4); the web editor joins them directly"},
        // The collection refuses ids with fewer than two islands ("too few islands").
        {Format::gameid, oneIsland, "only 1 island; the desktop collection takes no puzzle with fewer than 2"},
        {Format::gameid, Board::empty(6, 6), "no islands; the desktop collection takes no puzzle with fewer than 2"},
    };
    for (const auto& c : cases) {
        const formats::Encoded written = formats::encode(c.format, c.board);
        EXPECT_EQ(written.text, "") << formatName(c.format);
        EXPECT_TRUE(written.refusal.starts_with(c.refusal)) << written.refusal;
    }
    EXPECT_EQ(formats::encode(Format::url, oneIsland).refusal, "");

    Board broken = boardOf(sixBySixSolved);
    broken.right[broken.at(5, 1)] = 1;  // the double run from (3, 1) turns single at its end
    const formats::Encoded pzprv3 = formats::encode(Format::pzprv3, broken);
    EXPECT_EQ(pzprv3.text, "");
    EXPECT_EQ(pzprv3.refusal, "horizontal run changes between one and two bridges at (5, 1)");
}

}  // namespace
}  // namespace kovra::formatstest
