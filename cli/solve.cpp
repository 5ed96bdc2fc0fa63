// solve: the auto-solve button on puzzle files.
#include "cli/command.h"

#include "board/board.h"

#include <algorithm>
#include <ostream>

namespace kovra::cli {

namespace {

// Message 0 gives solved, 1 gives inconsistent, and any other gives unsolved. runSolve indexes its
// outcome names by these statuses, so exitSolved through exitUnreadable must stay 0 to 3 in that
// order.
int solveExit(int messageIndex)
{
    return messageIndex == 0 ? exitSolved : messageIndex == 1 ? exitInconsistent : exitUnsolved;
}

// With one input, it prints the board and the message, then writes OUT if asked; a failed read
// returns before anything is written. With several inputs, it prints one line per file.
int runSolve(const Arguments& args, Streams& io)
{
    const std::optional<std::string> output = args.value("output");
    if (args.inputs.size() > 1 && output)
        return usageError(io, "-o takes one input file only", "solve");

    if (args.inputs.size() == 1) {
        if (!readOrComplain(args.inputs[0], io))
            return exitUnreadable;
        solveAsWindow();
        // With -o -, standard output carries the puzzle file alone; the board goes to standard error.
        std::ostream& report = output == standardStream ? io.err : io.out;
        report << boardPicture() << "\n";
        if (const std::string text = statusText(puzzle.messageIndex); !text.empty())
            report << text << "\n";
        const int status = solveExit(puzzle.messageIndex);
        // The solver's status stands unless OUT cannot be written, which takes over as
        // exitCannotWrite.
        if (output && !writeOrComplain(*output, io))
            return exitCannotWrite;
        return status;
    }

    constexpr std::string_view outcome[] = {"solved", "inconsistent", "unsolved", "unreadable"};
    // The highest status wins. For example, files that end solved, unreadable and inconsistent
    // give 3.
    int worst = exitSolved;
    for (const std::string& file : args.inputs) {
        int status = exitUnreadable;
        // Each read restarts the puzzle state, so the files do not affect one another.
        if (readOrComplain(file, io)) {
            solveAsWindow();
            status = solveExit(puzzle.messageIndex);
        }
        io.out << file << ": " << outcome[status] << "\n";
        worst = std::max(worst, status);
    }
    return worst;
}

constexpr Option options[] = {outputOption};

}  // namespace

// The minimum of 1 and maximum of 0 mean one or more inputs, with no upper bound.
const Command solveCommand{
    "solve", "IN.blg... [-o OUT.blg]", "solve as the auto-solve button does",
    "Usage: kovra-cli solve IN.blg [-o OUT.blg]\n"
    "       kovra-cli solve IN.blg IN.blg...\n"
    "Reads IN as the window's read command does and presses the auto-solve button as in\n"
    "solve mode, whatever mode the file holds. Prints the board and the status message.\n"
    "IN may be - for standard input.\n"
    "\n"
    "  -o, --output OUT.blg  also write the puzzle as the window would save it now\n"
    "                        (mode 3, the solver's board and message); not with several INs.\n"
    "                        With -o -, standard output carries that file alone, and the\n"
    "                        board and the message go to standard error\n"
    "\n"
    "With several files, prints one line a file, NAME: solved|inconsistent|unsolved|unreadable.\n"
    "Exit status (the highest of all files): 0 solved, 1 \"この問題は成立していません\",\n"
    "2 \"このプログラムでは解けません\", 3 the file could not be read (no OUT is written),\n"
    "64 usage error, 73 OUT could not be written.\n",
    options, 1, 0, runSolve};

}  // namespace kovra::cli
