#pragma once
// File name patterns as the tools use them: "*" and "?" matched without
// regard to case (ASCII letters folded), "*.*" matching every name, with or
// without a dot. Where a caller allows it, several patterns joined by ";"
// match a name that any of them matches.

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
    std::vector<std::string> patterns_; // upper-cased
    bool everything_ = false;
};
