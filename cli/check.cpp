// check: is the board of a puzzle file a complete, correct solution?
#include "cli/command.h"

#include <ostream>

namespace kovra::cli {

namespace {

// The input is read into `puzzle` as the window reads it; checkSolution then reports only its
// first fault, and that fault alone decides exit status 1.
int runCheck(const Arguments& args, Streams& io)
{
    if (!readOrComplain(args.inputs[0], io))
        return exitUnreadable;
    const CheckFault fault = checkSolution();
    if (!fault.found) {
        io.out << "ok\n";
        return exitSolved;
    }
    // x and y come from checkSolution as column and row counted from 1 at the top left.
    io.out << "cell (" << fault.x << ", " << fault.y << "): " << fault.message << "\n";
    return exitInconsistent;
}

}  // namespace

const Command checkCommand{
    "check", "IN.blg", "is the board a complete, correct solution?",
    "Usage: kovra-cli check IN.blg\n"
    "Is the board of IN a complete, correct solution: every island, done or not, carries\n"
    "exactly its number; every bridge cell lies on a straight run of one code between two\n"
    "islands; no runs cross; all islands are one group?\n"
    "Prints \"ok\" and exits 0, or prints the first fault with its cell (column, row, from 1\n"
    "at the top left) and exits 1. Exit status 3 when IN could not be read. IN may be - for\n"
    "standard input.\n",
    {}, 1, 1, runCheck};

}  // namespace kovra::cli
