// kelvane-cli crc: the CRC-32 of files as the pair comparison shows it.

#include "clicommand.h"

#include "core/readonlyfile.h"
#include "duplicates/crc32calc.h"

#include <cstdio>
#include <stdexcept>

namespace {

int runCrc(const CliArgs& args);

const CliCommand command("crc", "FILE...", "Print the CRC-32 of each file (\"%8X\", two blanks, the path).", {},
                         runCrc);

int runCrc(const CliArgs& args)
{
    if (args.operands().empty())
        return cliUsageError(command, "no file given");
    TCRC32Calc calc;
    int status = 0;
    for (const std::string& path : args.operands()) {
        try {
            const ReadOnlyFile file(path);
            if (!file.isOpen())
                throw std::runtime_error("Could not open file " + path);
            const std::uint32_t crc = calc.calculate(&file);
            std::printf("%8X  %s\n", static_cast<unsigned>(crc), path.c_str());
        } catch (const std::exception& e) {
            std::fflush(stdout);
            std::fprintf(stderr, "kelvane-cli crc: %s: %s\n", path.c_str(), e.what());
            status = 1;
        }
    }
    if (std::fflush(stdout) != 0)
        return 1;
    return status;
}

} // namespace
