// The helpers every command shares.
#include "cli/command.h"

#include "board/board.h"
#include "fileio/fileio.h"
#include "puzzlefile/puzzlefile.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <span>

namespace kovra::cli {

// Always writes two lines to the error stream and returns exitUsage. The hint names the command's
// own help only when a command is given.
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
    // U+3000 is three bytes in UTF-8, hence removing by the view's size rather than one char.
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
    // Standard input is capped at the same maxPuzzleFileSize that readAsWindow(path) applies to
    // files. result is optional and may be null.
    ReadResult read = path == standardStream ? readAsWindow(readStandardInput(io, maxPuzzleFileSize)) : readAsWindow(path);
    if (!read.ok)
        io.err << "kovra-cli: cannot read " << (path == standardStream ? standardInputName : path) << ": " << read.reason << "\n";
    if (result)
        *result = read;
    return read.ok;
}

bool writeOrComplain(const std::string& path, Streams& io)
{
    // Encodes whatever the global puzzle state holds at the moment of the call.
    const PuzzleBytes bytes = encodePuzzleFile();
    return writeOrComplain(path, {reinterpret_cast<const char*>(bytes.data), bytes.size}, io);
}

bool writeOrComplain(const std::string& path, std::string_view bytes, Streams& io)
{
    if (path == standardStream) {
        io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;  // run() checks standard output at the end
    }
    const std::string reason = writeFileAtomically(path, bytes);
    if (reason.empty())
        return true;
    io.err << "kovra-cli: cannot write " << path << ": " << reason << "\n";
    return false;
}

// Asks for at most maxBytes + 1 bytes, so that too long an input can be told apart from an exact
// fit. For example, with maxBytes 10 and 15 bytes waiting, one read gets 11, the loop stops,
// truncated is set and 10 bytes are kept.
FileRead readStandardInput(Streams& io, std::size_t maxBytes)
{
    FileRead read;
    read.opened = true;
    // Cleared so a stale errno from earlier calls is not reported as this read's cause.
    errno = 0;
    char chunk[64 * 1024];
    while (read.bytes.size() <= maxBytes) {
        io.in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, maxBytes + 1 - read.bytes.size())));
        read.bytes.insert(read.bytes.end(), chunk, chunk + io.in.gcount());
        if (!io.in)
            break;
    }
    // Only bad() counts as an error; end of input is the normal way out of the loop.
    if (io.in.bad())
        read.error = errno != 0 ? std::strerror(errno) : "read error";
    read.truncated = read.bytes.size() > maxBytes;
    if (read.truncated)
        read.bytes.resize(maxBytes);
    return read;
}

// text is filled even on failure, possibly with the truncated bytes. A read error takes priority
// over the length complaint.
bool readTextOrComplain(const std::string& path, Streams& io, std::string& text, std::size_t maxBytes)
{
    const bool fromStdin = path == standardStream;
    const FileRead file = fromStdin ? readStandardInput(io, maxBytes) : readFileLimited(path, maxBytes);
    std::string reason = file.error;
    text.assign(file.bytes.begin(), file.bytes.end());
    if (reason.empty() && file.truncated)
        reason = "longer than " + std::to_string(maxBytes) + " bytes";
    if (reason.empty())
        return true;
    io.err << "kovra-cli: cannot read " << (fromStdin ? standardInputName : path) << ": " << reason << "\n";
    return false;
}

// Accepts digits with at most one '.', needing a digit on at least one side, and a value in (0,
// most]. "1.5" passes; ".", "0", "-1", "1e3" and "1.2.3" fail, since in "1.2.3" the second point
// lands in the fraction.
std::optional<double> secondsValue(std::string_view text, double most)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digitsOnly = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.size() + fraction.size() == 0 || !digitsOnly(whole) || !digitsOnly(fraction))
        return std::nullopt;
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc() || value <= 0 ||
        value > most)
        return std::nullopt;
    return value;
}

// Flushing pushes buffered bytes out, so a write failure shows in the stream state here. The
// descriptor buffer's own error text is used when it recorded one.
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

// Called when the buffer is full. It writes the buffer out through sync(), then stores c as the
// first byte of the emptied buffer. An eof c only flushes.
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

// Once an error is recorded, every later sync fails without writing, so output never resumes past
// a failed write. The buffer is reset either way.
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
