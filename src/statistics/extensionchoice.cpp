/*
 * The tests run in order: empty text and the match-everything patterns give nothing, a leading
 * "*." is kept, and otherwise a star or dot decides whether "*." or "*" is prefixed; "doc.bak"
 * gives "*doc.bak".
 */
#include "extensionchoice.h"

std::string PatternFromTypedText(std::string_view typed)
{
    if (typed.empty() || typed == "*.*" || typed == ".*" || typed == "*")
        return {};
    if (typed.substr(0, 2) == "*.")
        return std::string(typed);
    const bool star = typed.find('*') != std::string_view::npos;
    const bool dot = typed.find('.') != std::string_view::npos;
    if (!star && !dot)
        return "*." + std::string(typed);
    if (dot && !star)
        return "*" + std::string(typed);
    return std::string(typed);
}
