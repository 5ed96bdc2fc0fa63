// import: a puzzle typed as a picture, to a puzzle file.
#include "cli/command.h"

#include "puzzlefile/puzzlefile.h"

#include <ostream>
#include <sstream>

namespace kovra::cli {

namespace {

int runImport(const Arguments& args, Streams& io)
{
    const std::optional<std::string> output = args.value("output");
    if (!output && io.outIsTerminal) {
        io.err << "kovra-cli: import: not writing a puzzle file to a terminal; give -o OUT.blg or "
                  "redirect the output\n";
        return exitUsage;
    }
    const std::string& input = args.inputs[0];
    const std::string name = input == "-" ? "standard input" : input;
    std::string text;
    if (!readTextOrComplain(input, io, text))
        return exitNoInput;
    std::istringstream stream(text);
    std::vector<std::vector<std::uint8_t>> rows;
    const ImportError error = parsePicture(stream, rows);
    if (error.line != 0) {
        io.err << "kovra-cli: " << name << ": line " << error.line << ", column " << error.column
               << ": " << error.message << "\n";
        return exitBadInput;
    }

    setImportedPuzzle(rows);
    if (output)
        return writeOrComplain(*output, io) ? exitSolved : exitCannotWrite;
    const PuzzleBytes bytes = encodePuzzleFile();
    io.out.write(reinterpret_cast<const char*>(bytes.data), static_cast<std::streamsize>(bytes.size));
    return exitSolved;
}

constexpr Option options[] = {outputOption};

}  // namespace

const Command importCommand{
    "import", "TEXT [-o OUT.blg]", "a puzzle typed as a picture, to a puzzle file",
    "Usage: kovra-cli import TEXT [-o OUT.blg]\n"
    "Reads a puzzle typed as a picture from the file TEXT, or from standard input for -:\n"
    "one board row a line, 1-8 an island, . or 0 an empty cell; all rows the same length,\n"
    "6 to 30 columns, 6 to 40 rows. Writes the puzzle file the window saves after the\n"
    "islands were placed and \"解答モードへ\" was pressed (solve mode, no moves).\n"
    "\n"
    "  -o, --output OUT.blg  the file to write; without it the file goes to standard output\n"
    "\n"
    "Exit status 0, 65 when TEXT is not a board (the line and column are named and nothing\n"
    "is written), 66 when TEXT cannot be read, 73 when OUT could not be written.\n",
    options, 1, 1, runImport};

}  // namespace kovra::cli
