// Where import's text comes from: a file, standard input, or the argument itself.
#include "cli/command.h"

#include "formats/formats.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include <sys/stat.h>

namespace kovra::cli {

namespace {

bool tooLarge(const std::string& name, Streams& io)
{
    io.err << "kovra-cli: cannot read " << name << ": larger than " << (maxSourceSize >> 20)
           << " MiB, which no puzzle is\n";
    return false;
}

}  // namespace

bool readSource(const std::string& argument, Streams& io, Source& source)
{
    source.text.assign(maxSourceSize + 1, '\0');
    if (argument == "-") {
        source.name = "standard input";
        errno = 0;
        io.in.read(source.text.data(), static_cast<std::streamsize>(source.text.size()));
        source.text.resize(static_cast<std::size_t>(io.in.gcount()));
        if (io.in.bad()) {
            io.err << "kovra-cli: cannot read standard input: "
                   << (errno != 0 ? std::strerror(errno) : "read error") << "\n";
            return false;
        }
        return source.text.size() <= maxSourceSize || tooLarge(source.name, io);
    }

    // A file of that name wins; only an argument that names nothing is read as the puzzle itself.
    struct stat status {};
    const formats::Format looks = formats::detect(argument);
    if (::stat(argument.c_str(), &status) != 0 &&
        (looks == formats::Format::url || looks == formats::Format::gameid)) {
        source.name = "the argument";
        source.text = argument;
        return source.text.size() <= maxSourceSize || tooLarge(source.name, io);
    }

    source.name = argument;
    std::FILE* file = std::fopen(argument.c_str(), "rb");
    if (!file) {
        io.err << "kovra-cli: cannot read " << argument << ": " << std::strerror(errno) << "\n";
        return false;
    }
    const std::size_t got = std::fread(source.text.data(), 1, source.text.size(), file);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) {
        io.err << "kovra-cli: cannot read " << argument << ": " << std::strerror(error) << "\n";
        return false;
    }
    source.text.resize(got);
    return got <= maxSourceSize || tooLarge(source.name, io);
}

}  // namespace kovra::cli
