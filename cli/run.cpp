// The command line: the table of commands, the tool's help and the parsing of arguments.
#include "cli/command.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace kovra::cli {

namespace {

// In the order the tool's help lists them.
const Command* const commands[] = {
    &solveCommand, &showCommand, &checkCommand, &importCommand, &exportCommand, &analyzeCommand,
    &explainCommand, &generateCommand,
};

// Printed before the command table; it ends with the "Commands:" heading so the rows follow
// directly.
constexpr std::string_view toolIntro =
    "Usage: kovra-cli COMMAND [ARGUMENTS]\n"
    "The bridges puzzle tool without a window: reads and writes the same .blg puzzle files.\n"
    "\n"
    "Commands:\n";

// Printed after the command table, so the board legend and the exit statuses close the tool's
// help.
constexpr std::string_view toolOutro =
    "\n"
    "Board pictures: one line a row; 1-8 an island (done or not), . empty,\n"
    "- = one, two horizontal bridges, | \" one, two vertical bridges.\n"
    "\n"
    "Exit status: 0 success, 1 inconsistent, not a solution or no solution, 2 beyond the solver,\n"
    "several solutions or no puzzle generated within the limit, 3 a puzzle file could not be\n"
    "read, 4 analyze ran out of time, 64 usage error, 65 a puzzle Kovra cannot hold (or, for\n"
    "export, cannot write in that format), 66 the puzzle to import could not be read, 73 an\n"
    "output file or standard output could not be written.\n"
    "\n"
    "'kovra-cli COMMAND --help' describes one command.\n";

// Pads each "name synopsis" column to the widest one plus two spaces, so every summary starts in
// the same column. For example, if the widest left part is 30 characters, a 20-character row gets
// 12 spaces.
void printToolHelp(std::ostream& out)
{
    // First pass: the widest left column, where the 1 counts the space between name and synopsis.
    std::size_t width = 0;
    for (const Command* c : commands)
        width = std::max(width, c->name.size() + 1 + c->synopsis.size());
    out << toolIntro;
    for (const Command* c : commands) {
        const std::string left = std::string(c->name) + " " + std::string(c->synopsis);
        out << "  " << left << std::string(width - left.size() + 2, ' ') << c->summary << "\n";
    }
    out << toolOutro;
}

// Both spellings are accepted for the whole tool and for each command.
bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Exact, case-sensitive match against the command table. It returns nullptr when no command has
// that name.
const Command* findCommand(std::string_view name)
{
    const auto found = std::find_if(std::begin(commands), std::end(commands),
                                    [&](const Command* c) { return c->name == name; });
    return found == std::end(commands) ? nullptr : *found;
}

// Matches "-x" by short name, "--name" exactly, or "--name=value" only for options that take a
// value. inlineValue points into arg, so it is valid only while arg lives. For example,
// "--output=a.blg" gives inlineValue "a.blg", while "--outputx" matches nothing. "--flag=x" on an
// option without a value falls through to nullptr, that is, an unknown option.
const Option* findOption(const Command& command, std::string_view arg, std::string_view& inlineValue,
                         bool& hasInline)
{
    // Reset first, so a true left from an earlier call cannot leak into this match.
    hasInline = false;
    for (const Option& option : command.options) {
        if (option.shortName != 0 && arg.size() == 2 && arg[0] == '-' && arg[1] == option.shortName)
            return &option;
        if (!arg.starts_with("--"))
            continue;
        const std::string_view rest = arg.substr(2);
        if (rest == option.name)
            return &option;
        if (option.takesValue && rest.starts_with(option.name) && rest.size() > option.name.size() &&
            rest[option.name.size()] == '=') {
            hasInline = true;
            inlineValue = rest.substr(option.name.size() + 1);
            return &option;
        }
    }
    return nullptr;
}

// args[0] is the command itself, with no program name. Bare "help", "-h" or "--help" prints the
// tool's help. "help CMD" prints that command's help, but an unknown CMD or extra arguments fall
// back to the tool's help, still with exitSolved.
int runCommandLine(const std::vector<std::string>& args, Streams& io)
{
    if (args.empty())
        return usageError(io, "no command given");
    if (isHelp(args[0]) || args[0] == "help") {
        if (args.size() == 2 && args[0] == "help")
            if (const Command* command = findCommand(args[1])) {
                io.out << command->help;
                return exitSolved;
            }
        printToolHelp(io.out);
        return exitSolved;
    }
    const Command* found = findCommand(args[0]);
    if (!found)
        return usageError(io, "unknown command '" + args[0] + "'");
    const Command& command = *found;

    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The lone "-" and anything not starting with '-' are inputs, and so is everything after
        // "--". Options and inputs may therefore interleave in any order.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            parsed.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help wins as soon as it is met, even after other options, but not after "--".
        if (isHelp(arg)) {
            io.out << command.help;
            return exitSolved;
        }
        std::string_view inlineValue;
        bool hasInline = false;
        const Option* option = findOption(command, arg, inlineValue, hasInline);
        if (!option)
            return usageError(io, "unknown option '" + arg + "'", command.name);
        // Duplicates are found by long name, so "-o a --output b" is rejected just like "-o a -o
        // b".
        const std::string name(option->name);
        if (parsed.has(name))
            return usageError(io, "--" + name + " given twice", command.name);
        std::string value;
        // Without an inline value, the next argument is taken whatever it looks like. That is how
        // "-o -" gets "-" as its value.
        if (option->takesValue) {
            if (hasInline)
                value = inlineValue;
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return usageError(io, arg + " needs a value", command.name);
            // Rejects "--output=" as well as an empty next argument.
            if (value.empty())
                return usageError(io, "empty value for --" + name, command.name);
        }
        // Options without a value are stored with an empty string, so has() is how to test them.
        parsed.options.emplace(name, value);
    }
    if (parsed.inputs.size() < command.minInputs)
        return usageError(io, command.minInputs == 1 ? "no input file given" : "too few input files",
                          command.name);
    // A maxInputs of 0 means any number of inputs.
    if (command.maxInputs != 0 && parsed.inputs.size() > command.maxInputs)
        return usageError(io, command.maxInputs == 1 ? "one input file only" : "too many input files",
                          command.name);
    return command.run(parsed, io);
}

}  // namespace

int run(const std::vector<std::string>& args, Streams io)
{
    const int status = runCommandLine(args, io);
    // Whatever the command found, output that never arrived is a failure. A command that could
    // not write has said so already.
    if (status != exitCannotWrite && !outputWritten(io))
        return exitCannotWrite;
    return status;
}

}  // namespace kovra::cli
