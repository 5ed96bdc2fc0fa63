// import: a puzzle typed as a picture, a URL, a pzprv3 file or a game id, to a puzzle file.
#include "cli/command.h"

#include "formats/formats.h"
#include "puzzlefile/puzzlefile.h"

#include <ostream>
#include <sstream>

#include <sys/stat.h>

namespace kovra::cli {

namespace {

int runImport(const Arguments& args, Streams& io)
{
    const std::optional<std::string> output = args.value("output");
    if ((!output || *output == standardStream) && io.outIsTerminal) {
        io.err << "kovra-cli: import: not writing a puzzle file to a terminal; give -o OUT.blg or "
                  "redirect the output\n";
        return exitUsage;
    }
    std::optional<formats::Format> from;
    if (const std::optional<std::string> name = args.value("from")) {
        from = formats::formatNamed(*name);
        if (!from)
            return usageError(io, "--from takes text, url, pzprv3 or gameid, not '" + *name + "'", "import");
    }

    Source source;
    if (!readSource(args.inputs[0], from.has_value(), io, source))
        return exitNoInput;
    const formats::Decoded decoded =
        formats::decode(from.value_or(formats::detect(source.text)), source.text);
    if (decoded.fault) {
        io.err << "kovra-cli: " << source.name << ": " << formats::placeOf(decoded.fault) << ": "
               << decoded.fault.message << "\n";
        struct stat status {};
        if (from && source.name == argumentName && ::stat(args.inputs[0].c_str(), &status) == 0)
            io.err << "kovra-cli: with --from, SOURCE is the puzzle itself; to read the file " << args.inputs[0]
                   << " in that format, give - and the file as standard input\n";
        return exitBadInput;
    }

    setImportedBoard(decoded.board);
    if (output)
        return writeOrComplain(*output, io) ? exitSolved : exitCannotWrite;
    const PuzzleBytes bytes = encodePuzzleFile();
    io.out.write(reinterpret_cast<const char*>(bytes.data), static_cast<std::streamsize>(bytes.size));
    return exitSolved;
}

constexpr Option options[] = {outputOption, {"from", 0, true}};

}  // namespace

const Command importCommand{
    "import", "SOURCE [-o OUT.blg] [--from FORMAT]",
    "a picture, URL, pzprv3 file or game id, to a puzzle file",
    "Usage: kovra-cli import SOURCE [-o OUT.blg] [--from text|url|pzprv3|gameid]\n"
    "Reads a puzzle and writes the puzzle file the window saves after its islands were placed\n"
    "and \"解答モードへ\" was pressed (solve mode, no moves). SOURCE is a file, - for standard\n"
    "input, or the puzzle itself: with --from, or when it names no existing file and reads as a\n"
    "URL or a game id. A URL or an id of another kind (another puzzle's URL, a Kanpen URL, a\n"
    "random-seed id or another game's id of the collection) is refused, saying what it is.\n"
    "Anything else names a file. At most 1 MiB is read.\n"
    "\n"
    "The format is recognised from the text, unless --from names it:\n"
    "  text    one board row a line, 1-8 an island, . or 0 an empty cell; all rows the same\n"
    "          length, 6 to 30 columns, 6 to 40 rows. The pictures show and solve print are\n"
    "          read too: - = | \" draw bridges, which are laid as runs, and show's header\n"
    "          fields before an empty line are passed over\n"
    "  url     https://puzz.link/p?hashi/COLS/ROWS/BODY (hashikake and bridges too, any host);\n"
    "          BODY is read as the web editor reads it, a clue after - + = % too\n"
    "  pzprv3  the web editor's file, lines ending in a line feed or /; the bridges of its answer\n"
    "          are laid, and then the file is in solve mode with moves, with nothing to step back to;\n"
    "          its numbers are read as the web editor reads them (01, 1.0 and 1e0 are 1)\n"
    "  gameid  WxHm2:DESC of the desktop puzzle collection's Bridges (WxH:DESC is m2 too), or a\n"
    "          save file of it\n"
    "\n"
    "  -o, --output OUT.blg  the file to write; without it, or with -o -, the file goes to\n"
    "                        standard output (never to a terminal)\n"
    "      --from FORMAT     read SOURCE in this format; SOURCE, unless -, is the puzzle itself\n"
    "\n"
    "Exit status 0; 65 when SOURCE is not a board Kovra can hold (the place and the reason are\n"
    "named, in characters, and nothing is written): an island without a number or outside 1..8, a size outside\n"
    "6..30 x 6..40, islands side by side in a URL or a pzprv3 file (the web editor joins them\n"
    "directly), a bridge that does not run straight between two islands, a game id for other than\n"
    "2 bridges a pair, a URL or an id of another kind; 66 when SOURCE cannot be read; 73 when OUT\n"
    "could not be written.\n",
    options, 1, 1, runImport};

}  // namespace kovra::cli
