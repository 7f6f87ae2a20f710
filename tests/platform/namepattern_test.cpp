/*
 * Table-driven tests of NamePattern, a wildcard matcher for file names, built from a pattern text
 * and a list mode. The tables fix these rules: "*" takes any run, and "?" takes exactly one
 * character, either a whole UTF-8 sequence or one invalid byte. Case folds for ASCII letters only,
 * "*.*" matches every name, a trailing ".*" may match nothing, and "*." matches only names without
 * a dot. In semicolon mode each item is trimmed of blanks, an empty item matches nothing, and a
 * name matches if any item does.
 */
#include "platform/namepattern.h"

#include <gtest/gtest.h>

namespace {

// One check: pattern text, the name to test, and whether it must match.
struct Case {
    const char* pattern;
    std::string name;
    bool expected;
};

void expectCases(const std::vector<Case>& cases, NamePattern::Lists lists)
{
    for (const Case& c : cases) {
        // A fresh pattern per case, so no state carries over between rows; a failure prints both
        // texts.
        const NamePattern p(c.pattern, lists);
        EXPECT_EQ(p.matches(c.name), c.expected) << "pattern '" << c.pattern << "' name '" << c.name << "'";
    }
}

} // namespace

TEST(NamePattern, SinglePatterns)
{
    // In Single mode the whole text is one pattern, even an empty one, which matches no name.
    expectCases(
        {
            // Every name, with or without a dot, hidden ones too.
            {"*.*", "readme", true},
            {"*.*", "a.b.c", true},
            {"*.*", ".bashrc", true},
            {"*", "readme", true},
            {"**", "x.y", true},
            // Case folds for ASCII letters only.
            {"*.txt", "NOTES.TXT", true},
            {"*.TXT", "notes.txt", true},
            {"*.txt", "notes.txt.bak", false},
            {"*.txt", "txt", false},
            {"*.txt", ".txt", true},
            {"a*.doc", "Abc.DOC", true},
            {"a*.doc", "bac.doc", false},
            {"\xc3\xa9t\xc3\xa9.txt", "\xc3\xa9T\xc3\xa9.TXT", true},
            {"\xc3\xa9*", "\xc3\x89t\xc3\xa9", false}, // no folding beyond ASCII
                                                       // Literal names.
            {"Makefile", "makefile", true},
            {"Makefile", "makefile2", false},
            // "?" takes exactly one character.
            {"?", "a", true},
            {"?", "ab", false},
            {"?", "", false},
            {"??", "ab", true},
            {"*?", "a", true},
            {"*?", "", false},
            {"?*?", "a", false},
            {"?*?", "ab", true},
            {"a?c", "abc", true},
            {"a?c", "ac", false},
            {"a?c", "a\303\251c", true}, // one UTF-8 character, two bytes
            {"a?c", "a\377c", true},     // one stray byte
            {"a??c", "a\377\376c", true},
            // Backtracking across several stars.
            {"*a*b*c", "xxaxxbxxbxxc", true},
            {"*a*b*c", "xxaxxcxxb", false},
            {"*ab", "aab", true},
            {"a*a*a", "aaa", true},
            {"a*a*a", "aa", false},
            // A ".*" tail may match nothing; "*." means no dot at all.
            {"readme.*", "README", true},
            {"readme.*", "readme.md", true},
            {"readme.*", "readmex", false},
            {"a*.*", "abc", true},
            {"*b.*", "a.b", true},
            {"*.", "Makefile", true},
            {"*.", "notes.txt", false},
            // Names that are not valid UTF-8.
            {"*.txt", "\xff\xfe.txt", true},
            {"\xff*", "\377abc", true},
            {"*.*", "\xff", true},
            {"", "a", false},
        },
        NamePattern::Lists::Single);
}

TEST(NamePattern, SemicolonLists)
{
    // Rows such as "*.txt; " against " " show that a blank item trims to empty and matches
    // nothing, not even a blank name.
    expectCases(
        {
            {"*.txt;*.doc", "a.DOC", true},
            {"*.txt;*.doc", "a.txt", true},
            {"*.txt;*.doc", "a.xls", false},
            {"*.txt;;", "a.txt", true},
            {";", "a.txt", false},
            {"a?;*.bak", "ab", true},
            {"*.tmp;*.*", "anything", true},
            {"*.txt; *.doc", "a.doc", true},
            {" *.txt ;  *.doc  ", "a.txt", true},
            {" *.txt ;  *.doc  ", "a.doc", true},
            {"*.txt; ", "a.txt", true},
            {"*.txt; ", " ", false},
        },
        NamePattern::Lists::SemicolonSeparated);
    // Without lists, ";" is an ordinary character of a name.
    const NamePattern single("a;b", NamePattern::Lists::Single);
    // ";" here is literal, yet the letters around it still fold case.
    EXPECT_TRUE(single.matches("A;B"));
    EXPECT_FALSE(single.matches("a"));
}

TEST(NamePattern, KnowsWhenEveryNameMatches)
{
    // A default-constructed pattern matches everything.
    EXPECT_TRUE(NamePattern().matchesEverything());
    EXPECT_TRUE(NamePattern("*").matchesEverything());
    // One item of "*.*" is enough for the whole list to match everything; in Single mode the same
    // text is a single pattern containing ";".
    EXPECT_TRUE(NamePattern("*.bak;*.*", NamePattern::Lists::SemicolonSeparated).matchesEverything());
    EXPECT_FALSE(NamePattern("*.bak;*.*", NamePattern::Lists::Single).matchesEverything());
    EXPECT_FALSE(NamePattern("*.txt").matchesEverything());
    // "*?" needs at least one character, so the empty name fails it.
    EXPECT_FALSE(NamePattern("*?").matchesEverything());
}
