// export: the islands of a puzzle file, in any of import's formats.
#include "cli/command.h"

#include "formats/formats.h"

#include <ostream>

namespace kovra::cli {

namespace {

int runExport(const Arguments& args, Streams& io)
{
    formats::Format to = formats::Format::text;
    if (const std::optional<std::string> name = args.value("to")) {
        const std::optional<formats::Format> named = formats::formatNamed(*name);
        if (!named)
            return usageError(io, "--to takes text, url, pzprv3 or gameid, not '" + *name + "'", "export");
        to = *named;
    }
    if (!readOrComplain(args.inputs[0], io))
        return exitUnreadable;
    const formats::Encoded encoded = formats::encode(to, boardOfPuzzle());
    if (!encoded.refusal.empty()) {
        io.err << "kovra-cli: " << args.inputs[0] << ": " << encoded.refusal << "; nothing written\n";
        return exitBadInput;
    }
    io.out << encoded.text;
    return outputWritten(io) ? exitSolved : exitCannotWrite;
}

constexpr Option options[] = {{"to", 0, true}};

}  // namespace

const Command exportCommand{
    "export", "IN.blg [--to FORMAT]", "the islands of a puzzle file, in one of import's formats",
    "Usage: kovra-cli export IN.blg [--to text|url|pzprv3|gameid]\n"
    "Prints the islands of IN in one of the formats import reads (as import's help describes),\n"
    "the text picture unless --to names another. Done marks are not kept; pzprv3 keeps the\n"
    "bridges too. Islands side by side go only into the picture: the web editor joins them\n"
    "directly and the desktop collection refuses them, as it refuses fewer than 2 islands.\n"
    "IN may be - for standard input.\n"
    "\n"
    "      --to FORMAT  text, url, pzprv3 or gameid\n"
    "\n"
    "Exit status 0; 3 when IN could not be read; 65 when the board cannot be written in that\n"
    "format (the reason is named and nothing is printed); 73 when standard output could not be\n"
    "written.\n",
    options, 1, 1, runExport};

}  // namespace kovra::cli
