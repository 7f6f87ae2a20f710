/*
 * Builds the list of extensions once from the type lines, then matches each file name's extension
 * against it without case. The mode turns a hit or a miss into counted or not.
 */
#include "typeselection.h"

#include "stattotals.h"

#include "platform/asciicase.h"

std::string extractExtension(std::string_view line)
{
    const size_t tab = line.find('\t');
    const std::string_view pattern = line.substr(0, tab);
    return pattern.size() < 2 ? std::string{} : lowerAscii(pattern.substr(1));
}

TTypeSelection::TTypeSelection(Mode selectMode, std::vector<std::string> typeLines)
    : mode_(selectMode), lines_(std::move(typeLines))
{
    for (const std::string& line : lines_)
        extensions_.push_back(extractExtension(line));
}

bool TTypeSelection::isThisSelected(std::string_view name) const
{
    if (mode_ == Mode::selectAll)
        return true;
    const std::string_view extension = nameExtension(name);
    for (const std::string& e : extensions_)
        if (equalWithoutCase(e, extension))
            return mode_ == Mode::selectInclude;
    return mode_ == Mode::selectExclude;
}
