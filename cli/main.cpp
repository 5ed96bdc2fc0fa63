#include "cli/cli.h"

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    kovra::cli::DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    if (terminal)
        out.setf(std::ios::unitbuf);  // lines appear as they are printed, among the messages
    return kovra::cli::run(args, {std::cin, out, std::cerr, terminal, ::isatty(STDERR_FILENO) == 1});
}
