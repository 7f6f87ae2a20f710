/*
 * Matches file names against patterns compiled once into upper-cased pieces. The constructor
 * splits the text into pieces when lists are allowed, compile sorts each into a kind that can be
 * tested cheaply, and matches tries the pieces in order until one accepts, skipping all tests when
 * some piece matches every name. Only ASCII letters are folded, so bytes of UTF-8 sequences
 * compare exactly.
 */
#include "namepattern.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> makeUpperTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<size_t>(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    return t;
}
constexpr auto kUpper = makeUpperTable();

inline char upper(char c)
{
    return static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}

// Bytes that one "?" takes at name[i]: a whole UTF-8 sequence when one
// starts there, else a single byte (names need not be valid UTF-8).
size_t charLength(std::string_view name, size_t i)
{
    const auto lead = static_cast<unsigned char>(name[i]);
    size_t len = 1;
    // Lead bytes C2 to DF, E0 to EF and F0 to F4 open sequences of 2, 3 and 4 bytes; "é" (C3 A9)
    // counts as one character of two bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4;
    // A sequence cut off by the end of the name, or with a byte after the lead that is not of the
    // form 10xxxxxx, counts as one byte.
    if (len == 1 || i + len > name.size())
        return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80)
            return 1;
    return len;
}

bool equalFolded(std::string_view upperText, std::string_view name)
{
    if (upperText.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (upperText[i] != upper(name[i]))
            return false;
    return true;
}

// "*" and "?" matching with one backtrack point: on a mismatch the last
// star takes one more character and the rest is tried again.
bool wildMatch(std::string_view pat, std::string_view name)
{
    // Example: pattern "A*B" against "AXB": A matches, the star records starP 2 and starN 1, B
    // fails against X, so the star takes X (n 2) and B then matches; name and pattern end
    // together, so it matches.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size()) {
            const char c = pat[p];
            if (c == '*') {
                starP = ++p;
                starN = n;
                continue;
            }
            if (c == '?') {
                n += charLength(name, n);
                ++p;
                continue;
            }
            if (c == upper(name[n])) {
                ++p;
                ++n;
                continue;
            }
        }
        // Reached on a mismatch, or when the pattern is used up while the name is not.
        if (starP == std::string_view::npos)
            return false;
        starN += charLength(name, starN);
        n = starN;
        p = starP;
    }
    // Stars left at the end match nothing, so "A*" matches "A".
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

bool onlyStars(std::string_view text)
{
    return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

} // namespace

NamePattern::NamePattern(std::string_view pattern, Lists lists)
{
    auto add = [this](std::string_view piece) {
        if (piece.empty())
            return;
        // The piece is still compiled, though matches never reaches it while everything_ is set.
        if (piece == "*.*" || onlyStars(piece))
            everything_ = true;
        patterns_.push_back(compile(piece));
    };
    if (lists == Lists::Single) {
        // A single pattern is taken whole, semicolons and blanks included; an empty one matches
        // nothing.
        add(pattern);
        return;
    }
    size_t start = 0;
    // The "<=" lets the piece after a trailing ";" be read, so "*.txt;" gives "*.txt" and an empty
    // piece that add drops.
    while (start <= pattern.size()) {
        const size_t end = std::min(pattern.find(';', start), pattern.size());
        // "*.txt; *.doc" means two patterns: blanks around each are the
        // list's spacing, not part of a name.
        std::string_view piece = pattern.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        add(piece);
        start = end + 1;
    }
}

NamePattern::Piece NamePattern::compile(std::string_view pattern)
{
    Piece piece;
    piece.text.reserve(pattern.size());
    for (const char c : pattern)
        piece.text.push_back(upper(c));
    const std::string_view t = piece.text;
    if (t == "*.") {
        piece.kind = Kind::NoDot;
    } else if (t.find_first_of("*?") == std::string_view::npos) {
        piece.kind = Kind::Literal;
    } else if (t.front() == '*' && t.find_first_of("*?", 1) == std::string_view::npos) {
        piece.kind = Kind::Suffix;
        // "*.TXT" keeps ".TXT"; t views piece.text and is not read after this erase.
        piece.text.erase(0, 1);
    } else {
        piece.kind = Kind::Wildcard;
        // "README.*" is also tried as "README" in matchesPiece.
        piece.dotStarTail = t.size() >= 2 && t.substr(t.size() - 2) == ".*";
    }
    return piece;
}

bool NamePattern::matchesPiece(const Piece& piece, std::string_view name)
{
    const std::string_view t = piece.text;
    switch (piece.kind) {
    case Kind::Literal:
        return equalFolded(t, name);
    case Kind::Suffix:
        return name.size() >= t.size() && equalFolded(t, name.substr(name.size() - t.size()));
    case Kind::NoDot:
        return name.find('.') == std::string_view::npos;
    case Kind::Wildcard:
        break;
    }
    return wildMatch(t, name) || (piece.dotStarTail && wildMatch(t.substr(0, t.size() - 2), name));
}

bool NamePattern::matches(std::string_view name) const
{
    if (everything_)
        return true;
    for (const Piece& piece : patterns_)
        if (matchesPiece(piece, name))
            return true;
    return false;
}
