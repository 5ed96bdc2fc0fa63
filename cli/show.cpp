// show: the header fields and the board of a puzzle file.
#include "cli/command.h"

#include "board/board.h"

#include <ostream>

namespace kovra::cli {

namespace {

// Header fields come from the global puzzle state left by the read, except initState. The paint
// after reading can turn 1 into 2, so the file's stored byte is shown instead.
int runShow(const Arguments& args, Streams& io)
{
    ReadResult read;
    if (!readOrComplain(args.inputs[0], io, &read))
        return exitUnreadable;
    // int{} makes the byte-sized fields print as numbers rather than characters.
    io.out << "mode: " << int{puzzle.mode} << "\n"
           << "initState: " << int{read.storedInitState} << "\n"
           << "boardWidth: " << int{puzzle.boardWidth} << "\n"
           << "boardHeight: " << int{puzzle.boardHeight} << "\n"
           << "selectedNumber: " << int{puzzle.selectedNumber} << "\n"
           << "remainingIslands: " << puzzle.remainingIslands << "\n"
           << "historyLength: " << puzzle.historyLength << "\n"
           << "messageIndex: " << int{puzzle.messageIndex};
    // The message text joins the index on the same line only when it is not empty.
    if (const std::string text = statusText(puzzle.messageIndex); !text.empty())
        io.out << " " << text;
    io.out << "\n\n" << boardPicture() << "\n";
    return exitSolved;
}

}  // namespace

const Command showCommand{
    "show", "IN.blg", "the header fields and the board",
    "Usage: kovra-cli show IN.blg\n"
    "Prints the header fields of IN (initState as the file stores it), its message and its\n"
    "board, as import reads it back. IN may be - for standard input. Exit status 0, or 3 when\n"
    "IN could not be read.\n",
    {}, 1, 1, runShow};

}  // namespace kovra::cli
