// Where import's text comes from: a file, standard input, or the argument itself.
#include "cli/command.h"

#include "formats/formats.h"

#include <sys/stat.h>

namespace kovra::cli {

bool readSource(const std::string& argument, bool itself, Streams& io, Source& source)
{
    // Without --from a file of that name wins; only an argument that names nothing is read as the
    // puzzle itself.
    struct stat status {};
    const formats::Format looks = formats::detect(argument);
    if (argument != "-" &&
        (itself || (::lstat(argument.c_str(), &status) != 0 &&
                    (looks == formats::Format::url || looks == formats::Format::gameid)))) {
        source.name = argumentName;
        source.text = argument;
        return true;
    }
    source.name = argument == "-" ? "standard input" : argument;
    return readTextOrComplain(argument, io, source.text, maxTextInputSize);
}

}  // namespace kovra::cli
