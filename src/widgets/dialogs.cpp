/*
 * Thin forwards to DialogService; closing the print dialog with either range counts as confirmed.
 */
#include "dialogs.h"

std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt, std::string_view defaultText,
                                    QWidget* parent)
{
    return DialogService::input(parent, caption, prompt, defaultText);
}

bool askPrintDialog(QWidget* parent)
{
    return DialogService::print(parent, false) != PrintAnswer::Cancel;
}
