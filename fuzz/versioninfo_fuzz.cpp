// libFuzzer target for the version resource reader: any bytes as a whole
// program image, and as a bare VS_VERSIONINFO block.

#include "platform/versioninfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto info = VersionInfo::fromImage(bytes)) {
        for (const VersionTranslation& t : info->translations())
            (void)t;
        (void)info->queryString("\\StringFileInfo\\040904e4\\CompanyName");
    }
    const VersionInfo block = VersionInfo::fromBlock(std::string(bytes));
    (void)block.translations();
    (void)block.queryString("\\StringFileInfo\\040904e4\\CompanyName");
    (void)block.queryString("\\VarFileInfo\\Translation");
    return 0;
}
