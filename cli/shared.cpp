// The helpers every command shares.
#include "cli/command.h"

#include "board/board.h"
#include "puzzlefile/puzzlefile.h"

#include <ostream>

namespace kovra::cli {

int usageError(Streams& io, const std::string& problem, std::string_view command)
{
    io.err << "kovra-cli: " << problem << "\n"
           << "Try 'kovra-cli " << (command.empty() ? "" : std::string(command) + " ") << "--help'.\n";
    return exitUsage;
}

std::string statusText(int index)
{
    const char* text = statusMessageText(index);
    if (!text)
        return {};
    std::string s(text);
    constexpr std::string_view wideSpace = "\u3000";
    for (;;) {
        if (s.ends_with(wideSpace))
            s.resize(s.size() - wideSpace.size());
        else if (s.ends_with(' '))
            s.pop_back();
        else
            return s;
    }
}

bool readOrComplain(const std::string& path, Streams& io, ReadResult* result)
{
    ReadResult read = readAsWindow(path);
    if (!read.ok)
        io.err << "kovra-cli: " << path << ": " << statusText(3) << " (" << read.reason << ")\n";
    if (result)
        *result = read;
    return read.ok;
}

bool writeOrComplain(const std::string& path, Streams& io)
{
    const PuzzleBytes bytes = encodePuzzleFile();
    std::string reason;
    if (writeFileSafely(path, bytes.data, bytes.size, reason))
        return true;
    io.err << "kovra-cli: cannot write " << path << ": " << reason << "\n";
    return false;
}

bool outputWritten(Streams& io)
{
    io.out.flush();
    if (io.out)
        return true;
    io.err << "kovra-cli: cannot write to standard output\n";
    return false;
}

}  // namespace kovra::cli
