/*
 * Thin wrappers over MessageService::show, each with a fixed box kind and set of buttons. Error
 * and warning boxes beep before they are shown.
 */
#include "messages.h"

#include <QApplication>

void ShowErrorBox(std::string_view text)
{
    QApplication::beep();
    MessageService::show(BoxKind::Error, BoxButtons::Ok, text);
}

void ShowWarningBox(std::string_view text)
{
    QApplication::beep();
    MessageService::show(BoxKind::Warning, BoxButtons::Ok, text);
}

void ShowInfoBox(std::string_view text)
{
    MessageService::show(BoxKind::Information, BoxButtons::Ok, text);
}

void ShowNothingFound(bool aborted)
{
    // After an abort nothing is shown at all.
    if (!aborted)
        ShowInfoBox("No files found.");
}

void ShowPrintError()
{
    MessageService::show(BoxKind::Error, BoxButtons::Ok, "Error printing report ... quitting");
}

bool AskYesNo(std::string_view text, BoxKind kind)
{
    // Any answer but Yes gives false, including Cancel and a closed box.
    return MessageService::show(kind, BoxButtons::YesNo, text) == Answer::Yes;
}

Answer AskYesNoCancel(std::string_view text)
{
    return MessageService::show(BoxKind::Confirm, BoxButtons::YesNoCancel, text);
}
