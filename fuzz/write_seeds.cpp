// Writes the fuzzing seeds: valid images built by the test fixture.

#include "pefixture.h"

#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    // Seeds go to the folder given as the first argument, or to the current one.
    const std::string dir = argc > 1 ? argv[1] : ".";
    const std::string block = pefixture::versionBlock(pefixture::typicalStrings());
    const struct {
        const char* name;
        std::string bytes;
    } seeds[] = {
        {"pe32", pefixture::peImage(block)},
        {"pe32plus", pefixture::peImage(block, true)},
        {"block", block},
        {"no-translation", pefixture::peImage(pefixture::versionBlock({{"FileVersion", "1.0"}}, 0x407, 0x4b0, false))},
    };
    // Each seed is written in binary to a file of its own name: PE32 and PE32+ images around one
    // block, the bare block, and an image with a different block.
    for (const auto& s : seeds)
        std::ofstream(dir + "/" + s.name, std::ios::binary) << s.bytes;
    return 0;
}
