#pragma once
// Small Windows program images built byte by byte, so the version reader is
// tested on files whose every field we know. Used by the tests and by the
// fuzzing seed writer.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pefixture {

using StringPairs = std::vector<std::pair<std::string, std::string>>;

// A VS_VERSIONINFO block with one string table (language and code page as
// its name) holding strings (UTF-8, written as UTF-16LE), and, when
// withTranslation, a "\VarFileInfo\Translation" entry for the same pair.
std::string versionBlock(const StringPairs& strings, std::uint16_t language = 0x0409, std::uint16_t codePage = 0x04e4,
                         bool withTranslation = true);

// The same with a translation entry of its own, which may name another
// table than the one the strings are under (or none at all).
std::string versionBlockTranslated(const StringPairs& strings, std::uint16_t language, std::uint16_t codePage,
                                   std::optional<std::pair<std::uint16_t, std::uint16_t>> translation);

// A minimal PE image (PE32, or PE32+ when wide) with a ".rsrc" section whose
// resource directory holds block as the RT_VERSION resource.
std::string peImage(const std::string& block, bool wide = false);

// Eight of the eleven keys the details window lists (trademarks, private and
// special build are left out, as in most real files), with values.
StringPairs typicalStrings();

} // namespace pefixture
