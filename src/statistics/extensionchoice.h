#pragma once
// How the extension picker reads what the user typed: a bare extension or
// one with its dot becomes a pattern ("doc" and ".doc" give "*.doc"), a text
// that already holds "*" stays as typed, and the patterns that stand for
// every file ("*.*", ".*", "*") choose nothing, since a list of file types
// that held them would take in every file. An empty text chooses nothing
// either: it names no type at all.

#include <string>
#include <string_view>

// The pattern for the typed text; empty when nothing is chosen.
std::string PatternFromTypedText(std::string_view typed);
