// The command line: arguments, help, and what each command prints and writes.
#include "cli/cli.h"

#include "board/board.h"
#include "puzzlefile/puzzlefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

namespace kovra::cli {

namespace {

constexpr std::string_view toolHelp =
    "Usage: kovra-cli COMMAND [ARGUMENTS]\n"
    "The bridges puzzle tool without a window: reads and writes the same .blg puzzle files.\n"
    "\n"
    "Commands:\n"
    "  solve IN.blg... [-o OUT.blg]  solve as the auto-solve button does\n"
    "  show IN.blg                   the header fields and the board\n"
    "  check IN.blg                  is the board a complete, correct solution?\n"
    "  import TEXT [-o OUT.blg]      a puzzle typed as a picture, to a puzzle file\n"
    "  export IN.blg                 the islands of a puzzle file, as a picture\n"
    "\n"
    "Board pictures: one line a row; 1-8 an island (done or not), . empty,\n"
    "- = one, two horizontal bridges, | \" one, two vertical bridges.\n"
    "\n"
    "Exit status: 0 success, 1 inconsistent or not a solution, 2 beyond the solver,\n"
    "3 a puzzle file could not be read, 64 usage error, 65 bad typed puzzle,\n"
    "66 the typed puzzle could not be read, 73 an output file could not be written.\n"
    "\n"
    "'kovra-cli COMMAND --help' describes one command.\n";

// One row of the table run() searches by name. run gets the inputs in order and the -o file if one
// was given. takesOutput lets run() accept -o/--output, takesSeveral lets it accept more than one
// input, and help is what "COMMAND --help" or "help COMMAND" prints.
struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>& files, const std::optional<std::string>& output,
               Streams& io);
    bool takesOutput;
    bool takesSeveral;
    std::string_view help;
};

// --- Shared bits ----------------------------------------------------------------------------------

// The status text without the full-width (and half-width) spaces that pad it to 44 cells.
std::string statusText(int index)
{
    // A null from statusMessageText, for an index with no message, becomes the empty string, which
    // callers take as "print no message".
    const char* text = statusMessageText(index);
    if (!text)
        return {};
    std::string s(text);
    constexpr std::string_view wideSpace = "\u3000";
    // Strips the end in any mix, one wide space (three bytes in UTF-8) or one ASCII space per
    // turn, until neither ends the text; e.g. "X", wide space, space, wide space loses all three
    // and returns "X".
    for (;;) {
        if (s.ends_with(wideSpace))
            s.resize(s.size() - wideSpace.size());
        else if (s.ends_with(' '))
            s.pop_back();
        else
            return s;
    }
}

bool readOrComplain(const std::string& path, Streams& io, ReadResult* result = nullptr)
{
    // Loads the file into the global puzzle state that boardPicture, puzzle, checkSolution and
    // encodePuzzleFile read, so every command reads first and then works on what this left.
    ReadResult read = readAsWindow(path);
    // The complaint is status message 3 followed by the reader's own reason in parentheses.
    if (!read.ok)
        io.err << "kovra-cli: " << path << ": " << statusText(3) << " (" << read.reason << ")\n";
    // The result is handed back on failure as well; runShow takes the stored initState from it.
    if (result)
        *result = read;
    return read.ok;
}

bool writeOrComplain(const std::string& path, Streams& io)
{
    // Encodes the current global puzzle, so it writes whatever the last read, solve or import left
    // there.
    const PuzzleBytes bytes = encodePuzzleFile();
    std::string reason;
    if (writeFileSafely(path, bytes.data, bytes.size, reason))
        return true;
    io.err << "kovra-cli: cannot write " << path << ": " << reason << "\n";
    return false;
}

// --- solve -----------------------------------------------------------------------------------------

int solveExit(int messageIndex)
{
    // Message 0 is solved and 1 inconsistent; every other index counts as beyond the solver.
    return messageIndex == 0 ? exitSolved : messageIndex == 1 ? exitInconsistent : exitUnsolved;
}

int runSolve(const std::vector<std::string>& files, const std::optional<std::string>& output,
             Streams& io)
{
    // One file prints the board and the message. Several print only a line per file, and run() has
    // already refused -o with several.
    if (files.size() == 1) {
        if (!readOrComplain(files[0], io))
            return exitUnreadable;
        // Solves whatever mode the file held; the board printed next is the solver's.
        solveAsWindow();
        io.out << boardPicture() << "\n";
        if (const std::string text = statusText(puzzle.messageIndex); !text.empty())
            io.out << text << "\n";
        // The status is taken before writing. A failed write of OUT replaces it with
        // exitCannotWrite, while a good one keeps the solver's outcome. An unreadable IN returns
        // above, before any OUT is written.
        const int status = solveExit(puzzle.messageIndex);
        if (output && !writeOrComplain(*output, io))
            return exitCannotWrite;
        return status;
    }

    // Indexed by the status itself, so the names stay in the order of the tool help's exit codes:
    // 0 solved, 1 inconsistent, 2 unsolved, 3 unreadable.
    constexpr std::string_view outcome[] = {"solved", "inconsistent", "unsolved", "unreadable"};
    int worst = exitSolved;
    // Each file is read into the same global puzzle, replacing the one before. A file that fails
    // to read is still listed, as unreadable, and the loop goes on.
    for (const std::string& file : files) {
        int status = exitUnreadable;
        if (readOrComplain(file, io)) {
            solveAsWindow();
            status = solveExit(puzzle.messageIndex);
        }
        io.out << file << ": " << outcome[status] << "\n";
        // The exit status is the highest code seen; e.g. files ending solved, unsolved and
        // inconsistent give 2.
        worst = std::max(worst, status);
    }
    return worst;
}

// --- show, check, export -------------------------------------------------------------------------

int runShow(const std::vector<std::string>& files, const std::optional<std::string>&, Streams& io)
{
    ReadResult read;
    // run() guarantees at least one input and, as show does not take several, at most one.
    if (!readOrComplain(files[0], io, &read))
        return exitUnreadable;
    // initState comes from the read result, as the file stores it; every other field is the loaded
    // puzzle's.
    io.out << "mode: " << int{puzzle.mode} << "\n"
           << "initState: " << int{read.storedInitState} << "\n"
           << "boardWidth: " << int{puzzle.boardWidth} << "\n"
           << "boardHeight: " << int{puzzle.boardHeight} << "\n"
           << "selectedNumber: " << int{puzzle.selectedNumber} << "\n"
           << "remainingIslands: " << puzzle.remainingIslands << "\n"
           << "historyLength: " << puzzle.historyLength << "\n"
           << "messageIndex: " << int{puzzle.messageIndex};
    // The message text follows the index on the same line only when there is one.
    if (const std::string text = statusText(puzzle.messageIndex); !text.empty())
        io.out << " " << text;
    io.out << "\n\n" << boardPicture() << "\n";
    return exitSolved;
}

int runCheck(const std::vector<std::string>& files, const std::optional<std::string>&, Streams& io)
{
    if (!readOrComplain(files[0], io))
        return exitUnreadable;
    const CheckFault fault = checkSolution();
    if (!fault.found) {
        io.out << "ok\n";
        return exitSolved;
    }
    io.out << "cell (" << fault.x << ", " << fault.y << "): " << fault.message << "\n";
    return exitInconsistent;
}

int runExport(const std::vector<std::string>& files, const std::optional<std::string>&, Streams& io)
{
    if (!readOrComplain(files[0], io))
        return exitUnreadable;
    io.out << islandPicture() << "\n";
    return exitSolved;
}

// --- import --------------------------------------------------------------------------------------

int runImport(const std::vector<std::string>& files, const std::optional<std::string>& output,
              Streams& io)
{
    // The puzzle file is binary. So without -o, when standard output is a terminal, the command is
    // refused as a usage error before any input is read.
    if (!output && io.outIsTerminal) {
        io.err << "kovra-cli: import: not writing a puzzle file to a terminal; give -o OUT.blg or "
                  "redirect the output\n";
        return exitUsage;
    }
    // "-" names standard input. Any other argument is opened as a binary file, and failing to open
    // it is a read failure (66), not a bad board.
    const bool fromStdin = files[0] == "-";
    const std::string name = fromStdin ? "standard input" : files[0];
    std::ifstream file;
    if (!fromStdin) {
        file.open(files[0], std::ios::binary);
        if (!file) {
            io.err << "kovra-cli: cannot read " << name << ": " << std::strerror(errno) << "\n";
            return exitNoInput;
        }
    }
    std::istream& text = fromStdin ? io.in : file;

    std::vector<std::vector<std::uint8_t>> rows;
    // errno is cleared so that a nonzero value after a stream failure comes from this read.
    // Otherwise the message falls back to "read error".
    errno = 0;
    const ImportError error = parsePicture(text, rows);
    // The read error is checked before the parse result, so a stream that failed part way is
    // reported as unreadable rather than by the parse fault it may have caused.
    if (text.bad()) {
        io.err << "kovra-cli: cannot read " << name << ": "
               << (errno != 0 ? std::strerror(errno) : "read error") << "\n";
        return exitNoInput;
    }
    // A line of 0 means the picture parsed. Any other line and column locate the fault, and
    // nothing is written.
    if (error.line != 0) {
        io.err << "kovra-cli: " << name << ": line " << error.line << ", column " << error.column
               << ": " << error.message << "\n";
        return exitBadInput;
    }

    // Sets the global puzzle that writeOrComplain and encodePuzzleFile then turn into bytes.
    setImportedPuzzle(rows);
    if (output)
        return writeOrComplain(*output, io) ? exitSolved : exitCannotWrite;
    // Without -o the bytes go straight to standard output. The flush and the stream check catch a
    // failed write there.
    const PuzzleBytes bytes = encodePuzzleFile();
    io.out.write(reinterpret_cast<const char*>(bytes.data), static_cast<std::streamsize>(bytes.size));
    io.out.flush();
    if (!io.out) {
        io.err << "kovra-cli: cannot write to standard output\n";
        return exitCannotWrite;
    }
    return exitSolved;
}

// --- The table ---------------------------------------------------------------------------------

constexpr Command commands[] = {
    {"solve", runSolve, true, true,
     "Usage: kovra-cli solve IN.blg [-o OUT.blg]\n"
     "       kovra-cli solve IN.blg IN.blg...\n"
     "Reads IN as the window's read command does and presses the auto-solve button as in\n"
     "solve mode, whatever mode the file holds. Prints the board and the status message.\n"
     "\n"
     "  -o, --output OUT.blg  also write the puzzle as the window would save it now\n"
     "                        (mode 3, the solver's board and message); not with several INs\n"
     "\n"
     "With several files, prints one line a file, NAME: solved|inconsistent|unsolved|unreadable.\n"
     "Exit status (the highest of all files): 0 solved, 1 \"この問題は成立していません\",\n"
     "2 \"このプログラムでは解けません\", 3 the file could not be read (no OUT is written),\n"
     "64 usage error, 73 OUT could not be written.\n"},
    {"show", runShow, false, false,
     "Usage: kovra-cli show IN.blg\n"
     "Prints the header fields of IN (initState as the file stores it), its message and its\n"
     "board. Exit status 0, or 3 when IN could not be read.\n"},
    {"check", runCheck, false, false,
     "Usage: kovra-cli check IN.blg\n"
     "Is the board of IN a complete, correct solution: every island, done or not, carries\n"
     "exactly its number; every bridge cell lies on a straight run of one code between two\n"
     "islands; no runs cross; all islands are one group?\n"
     "Prints \"ok\" and exits 0, or prints the first fault with its cell (column, row, from 1\n"
     "at the top left) and exits 1. Exit status 3 when IN could not be read.\n"},
    {"import", runImport, true, false,
     "Usage: kovra-cli import TEXT [-o OUT.blg]\n"
     "Reads a puzzle typed as a picture from the file TEXT, or from standard input for -:\n"
     "one board row a line, 1-8 an island, . or 0 an empty cell; all rows the same length,\n"
     "6 to 30 columns, 6 to 40 rows. Writes the puzzle file the window saves after the\n"
     "islands were placed and \"解答モードへ\" was pressed (solve mode, no moves).\n"
     "\n"
     "  -o, --output OUT.blg  the file to write; without it the file goes to standard output\n"
     "\n"
     "Exit status 0, 65 when TEXT is not a board (the line and column are named and nothing\n"
     "is written), 66 when TEXT cannot be read, 73 when OUT could not be written.\n"},
    {"export", runExport, false, false,
     "Usage: kovra-cli export IN.blg\n"
     "Prints the islands of IN, without bridges or done marks, in the format import reads.\n"
     "Exit status 0, or 3 when IN could not be read.\n"},
};

// With no command the hint points at the tool's help, otherwise at "kovra-cli COMMAND --help". It
// always returns exitUsage, so callers can return it directly.
int usageError(Streams& io, const std::string& problem, std::string_view command = {})
{
    io.err << "kovra-cli: " << problem << "\n"
           << "Try 'kovra-cli " << (command.empty() ? "" : std::string(command) + " ") << "--help'.\n";
    return exitUsage;
}

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

// args start at the command name, without the program name.
int run(const std::vector<std::string>& args, Streams io)
{
    if (args.empty())
        return usageError(io, "no command given");
    // "help NAME" with exactly one known name prints that command's help. Any other form prints
    // the tool's help and exits 0, including "--help NAME" or an unknown NAME.
    if (isHelp(args[0]) || args[0] == "help") {
        if (args.size() == 2 && args[0] == "help")
            for (const Command& c : commands)
                if (c.name == args[1]) {
                    io.out << c.help;
                    return exitSolved;
                }
        io.out << toolHelp;
        return exitSolved;
    }
    const auto found = std::find_if(std::begin(commands), std::end(commands),
                                    [&](const Command& c) { return c.name == args[0]; });
    if (found == std::end(commands))
        return usageError(io, "unknown command '" + args[0] + "'");
    const Command& command = *found;

    std::vector<std::string> files;
    std::optional<std::string> output;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an input (standard input). After "--" every argument is an input, even one
        // starting with '-'.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (isHelp(arg)) {
            io.out << command.help;
            return exitSolved;
        } else if (command.takesOutput && (arg == "-o" || arg == "--output" ||
                                           arg.starts_with("--output="))) {
            if (output)
                return usageError(io, "-o given twice", command.name);
            // "--output=NAME" takes the rest of the argument. "-o NAME" and "--output NAME" take
            // the next argument whatever it is, even one starting with '-'; for a command without
            // takesOutput, -o falls through to "unknown option".
            if (arg.starts_with("--output="))
                output = arg.substr(std::string_view("--output=").size());
            else if (i + 1 < args.size())
                output = args[++i];
            else
                return usageError(io, arg + " needs a file name", command.name);
            // Both "--output=" and an empty next argument end here.
            if (output->empty())
                return usageError(io, "empty output file name", command.name);
        } else {
            return usageError(io, "unknown option '" + arg + "'", command.name);
        }
    }
    // Checked after all arguments, in this order; e.g. "solve a b -o c" passes the count check and
    // is refused for -o with several files.
    if (files.empty())
        return usageError(io, "no input file given", command.name);
    if (files.size() > 1 && !command.takesSeveral)
        return usageError(io, "one input file only", command.name);
    if (files.size() > 1 && output)
        return usageError(io, "-o takes one input file only", command.name);
    return command.run(files, output, io);
}

}  // namespace kovra::cli
