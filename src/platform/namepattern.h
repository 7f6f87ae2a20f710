#pragma once
// File name patterns as the tools use them: "*" and "?" matched without
// regard to case (ASCII letters folded), "*.*" matching every name, with or
// without a dot. As on the file systems the tools were made for, a pattern
// ending in ".*" also matches the names its part before ".*" matches
// ("readme.*" matches "readme"), and "*." matches the names without a dot.
// "?" stands for one character: a whole UTF-8 sequence, or one byte of a
// name that is not valid UTF-8. Where a caller allows it, several patterns
// joined by ";" match a name that any of them matches; blanks around each
// are dropped ("*.txt; *.doc"), empty ones are ignored, and a list of none
// matches nothing.

#include <string>
#include <string_view>
#include <vector>

class NamePattern {
public:
    enum class Lists { Single, SemicolonSeparated };

    explicit NamePattern(std::string_view pattern = "*.*", Lists lists = Lists::Single);

    bool matches(std::string_view name) const;
    // True when every name matches (lets a listing skip the test).
    bool matchesEverything() const { return everything_; }

private:
    enum class Kind {
        Literal,  // no wildcard: the whole name
        Suffix,   // "*" followed by no wildcard: the end of the name
        NoDot,    // "*.": names without a dot
        Wildcard, // anything else
    };
    struct Piece {
        std::string text; // upper-cased; for Suffix without the "*"
        Kind kind = Kind::Wildcard;
        bool dotStarTail = false; // ends in ".*", which may also match nothing
    };
    static Piece compile(std::string_view pattern);
    static bool matchesPiece(const Piece& piece, std::string_view name);

    std::vector<Piece> patterns_;
    bool everything_ = false;
};
