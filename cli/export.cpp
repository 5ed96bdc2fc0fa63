// export: the islands of a puzzle file as a picture.
#include "cli/command.h"

#include <ostream>

namespace kovra::cli {

namespace {

int runExport(const Arguments& args, Streams& io)
{
    if (!readOrComplain(args.inputs[0], io))
        return exitUnreadable;
    io.out << islandPicture() << "\n";
    return exitSolved;
}

}  // namespace

const Command exportCommand{
    "export", "IN.blg", "the islands of a puzzle file, as a picture",
    "Usage: kovra-cli export IN.blg\n"
    "Prints the islands of IN, without bridges or done marks, in the format import reads.\n"
    "Exit status 0, or 3 when IN could not be read.\n",
    {}, 1, 1, runExport};

}  // namespace kovra::cli
