// What every command of kovra-cli shares: its table entry, the parsed arguments, and the
// reading, writing and message helpers. One file a command defines its entry; run.cpp lists them.
#pragma once

#include "cli/cli.h"
#include "fileio/fileio.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::cli {

// An option beyond --help: "--name VALUE", "--name=VALUE" or, with a short name, "-s VALUE".
struct Option {
    std::string_view name;    // without the leading "--"
    char shortName = 0;       // 0: no short form
    bool takesValue = false;
};

struct Arguments {
    std::vector<std::string> inputs;
    std::map<std::string, std::string, std::less<>> options;  // by long name; "" for a flag

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    std::optional<std::string> value(std::string_view name) const
    {
        const auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

struct Command {
    std::string_view name;
    std::string_view synopsis;  // arguments after the name, for the tool's help
    std::string_view summary;   // one line for the tool's help
    std::string_view help;      // `COMMAND --help`; starts "Usage: kovra-cli NAME"
    std::span<const Option> options;
    std::size_t minInputs = 1;
    std::size_t maxInputs = 1;  // 0: any number
    int (*run)(const Arguments& args, Streams& io) = nullptr;
};

extern const Command solveCommand;
extern const Command showCommand;
extern const Command checkCommand;
extern const Command importCommand;
extern const Command exportCommand;
extern const Command analyzeCommand;
extern const Command generateCommand;
extern const Command explainCommand;

// The output option most commands take.
inline constexpr Option outputOption{"output", 'o', true};

// Prints the problem and the hint to the command's help; returns exitUsage.
int usageError(Streams& io, const std::string& problem, std::string_view command = {});

// The status text without the full-width (and half-width) spaces that pad it to 44 cells.
std::string statusText(int index);

// "-" for a file names standard input, or standard output, as filters take it.
inline constexpr std::string_view standardStream = "-";
inline constexpr const char* standardInputName = "standard input";

// Standard input, whole and at most `maxBytes`, as readFileLimited gives a file.
FileRead readStandardInput(Streams& io, std::size_t maxBytes);

// The read command on `path` (readAsWindow), or on standard input for "-"; on failure says why on
// standard error.
bool readOrComplain(const std::string& path, Streams& io, ReadResult* result = nullptr);

// The save command's bytes of `puzzle` to `path`, atomically, or to standard output for "-"; on
// failure says why.
bool writeOrComplain(const std::string& path, Streams& io);

// Any other output file, the same way.
bool writeOrComplain(const std::string& path, std::string_view bytes, Streams& io);

// A typed puzzle is a few kilobytes; anything past this is not one.
inline constexpr std::size_t maxTextInputSize = 1024 * 1024;

// A text input: the file at `path` (a regular file or a pipe), or standard input for "-", whole
// and at most `maxBytes`. On failure says "cannot read NAME: why" on standard error; commands
// exit with exitNoInput then.
bool readTextOrComplain(const std::string& path, Streams& io, std::string& text,
                        std::size_t maxBytes = maxTextInputSize);

// import's SOURCE: "-" is standard input; with `itself` (import's --from) any other argument is
// the puzzle itself; without it an argument that names no existing file and reads as a URL or an
// id of the desktop collection, of any kind, is the puzzle itself, so that one of another kind is
// refused saying what it is; anything else names a file, read as readTextOrComplain reads it.
// `name` is what messages call the source.
struct Source {
    std::string text;
    std::string name;
};
inline constexpr const char* argumentName = "the argument";
bool readSource(const std::string& argument, bool itself, Streams& io, Source& source);

// A time limit in seconds as the user writes one: decimal digits with an optional fraction
// ("10", "2.5", ".5"), above 0 and at most `most`. Anything else (a sign, an exponent, hex,
// white space, inf) is nullopt.
std::optional<double> secondsValue(std::string_view text, double most);

// Flushes standard output and says so, with the reason, when it failed (a full disk, a closed
// pipe). run() calls it after every command.
bool outputWritten(Streams& io);

}  // namespace kovra::cli
