// kelvane-cli crc: the CRC-32 of files as the pair comparison shows it.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/readonlyfile.h"
#include "duplicates/crc32calc.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

int runCrc(const CliArgs& args);

const CliCommand command("crc", "FILE...", "Print the CRC-32 of each file (\"%8X\", two blanks, the path).", {},
                         runCrc);

int runCrc(const CliArgs& args)
{
    // No operand would print nothing at all, so it is treated as a usage error.
    if (args.operands().empty())
        return cliUsageError(command, "no file given");
    TCRC32Calc calc;
    CliReport report(args);
    int status = 0;
    for (const std::string& path : args.operands()) {
        try {
            // A file that cannot be opened is thrown like a read failure. It is reported as "PATH:
            // message" and sets status 1, and the loop goes on to the next file.
            const ReadOnlyFile file(path);
            if (!file.isOpen())
                throw std::runtime_error("Could not open file " + path);
            char crc[9];
            // "%8X" pads with blanks to eight columns. The text row keeps them, and the JSON row
            // turns them into zeros: "  1A2B3C" becomes "001A2B3C".
            std::snprintf(crc, sizeof crc, "%8X", static_cast<unsigned>(calc.calculate(&file)));
            if (report.json()) {
                // Eight hex digits, as checksum tools write them.
                QJsonObject row{{QStringLiteral("crc"), QString::fromLatin1(crc).replace(u' ', u'0')}};
                putName(row, QStringLiteral("path"), path);
                report.jsonRow(row);
            } else {
                // The CRC and the path are joined by two blanks rather than a TAB.
                report.textRow(std::array<std::string_view, 2>{crc, path}, 2, "  ");
            }
        } catch (const std::exception& e) {
            report.fileError(path, e.what());
            status = 1;
        }
    }
    return report.finish(status);
}

} // namespace
