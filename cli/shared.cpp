// The helpers every command shares.
#include "cli/command.h"

#include "board/board.h"
#include "fileio/fileio.h"
#include "puzzlefile/puzzlefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <span>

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
        io.err << "kovra-cli: cannot read " << path << ": " << read.reason << "\n";
    if (result)
        *result = read;
    return read.ok;
}

bool writeOrComplain(const std::string& path, Streams& io)
{
    const PuzzleBytes bytes = encodePuzzleFile();
    return writeOrComplain(path, {reinterpret_cast<const char*>(bytes.data), bytes.size}, io);
}

bool writeOrComplain(const std::string& path, std::string_view bytes, Streams& io)
{
    const std::string reason = writeFileAtomically(path, bytes);
    if (reason.empty())
        return true;
    io.err << "kovra-cli: cannot write " << path << ": " << reason << "\n";
    return false;
}

bool readTextOrComplain(const std::string& path, Streams& io, std::string& text, std::size_t maxBytes)
{
    const bool fromStdin = path == "-";
    std::string reason;
    bool tooLong = false;
    text.clear();
    if (fromStdin) {
        errno = 0;
        char chunk[64 * 1024];
        while (text.size() <= maxBytes) {
            io.in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, maxBytes + 1 - text.size())));
            text.append(chunk, static_cast<std::size_t>(io.in.gcount()));
            if (!io.in)
                break;
        }
        if (io.in.bad())
            reason = errno != 0 ? std::strerror(errno) : "read error";
        tooLong = text.size() > maxBytes;
    } else {
        FileRead file = readFileLimited(path, maxBytes);
        reason = file.error;
        tooLong = file.truncated;
        text.assign(file.bytes.begin(), file.bytes.end());
    }
    if (reason.empty() && tooLong)
        reason = "longer than " + std::to_string(maxBytes) + " bytes";
    if (reason.empty())
        return true;
    io.err << "kovra-cli: cannot read " << (fromStdin ? "standard input" : path) << ": " << reason << "\n";
    return false;
}

bool outputWritten(Streams& io)
{
    io.out.flush();
    if (io.out)
        return true;
    const auto* descriptor = dynamic_cast<const DescriptorOutput*>(io.out.rdbuf());
    io.err << "kovra-cli: cannot write to standard output: "
           << (descriptor && !descriptor->error().empty() ? descriptor->error() : "write error") << "\n";
    return false;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorOutput::sync()
{
    if (!error_.empty())
        return -1;
    const std::span<const std::uint8_t> pending(reinterpret_cast<const std::uint8_t*>(pbase()),
                                                static_cast<std::size_t>(pptr() - pbase()));
    error_ = writeAll(fd_, pending);
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_.empty() ? 0 : -1;
}

}  // namespace kovra::cli
