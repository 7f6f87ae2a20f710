#pragma once
// Short forms of the dialog services for window code.

#include "dialogservice.h"

// The typed text, or nothing when the box was cancelled.
std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt, std::string_view defaultText,
                                    QWidget* parent = nullptr);
// True when the user confirmed the print dialog; the printer it chose is
// PrinterService::printer(), where reports print.
bool askPrintDialog(QWidget* parent);
