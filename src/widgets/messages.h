#pragma once
// The message boxes every window uses. Texts are shown as plain text, so a
// file name such as "<b>x</b>" appears as written.

#include "messageservice.h"

#include <string_view>

// "Error" box with the exclamation sound.
void ShowErrorBox(std::string_view text);
// "Warning" box with the critical-stop sound.
void ShowWarningBox(std::string_view text);
// "Information" box, no sound.
void ShowInfoBox(std::string_view text);
// The end of a scan that listed nothing: "No files found." in an
// "Information" box, but never after an abort (by the user, or by a full
// list): the scan did not look everywhere, and the warning that stopped it
// already said that its list is incomplete.
void ShowNothingFound(bool aborted);
// "Error" box with "Error printing report ... quitting", no sound.
void ShowPrintError();

// A question with "Yes" and "No" ("No" the default); true only for Yes. The
// box is a "Confirm" box unless another kind is given (one window asks in an
// information box).
bool AskYesNo(std::string_view text, BoxKind kind = BoxKind::Confirm);
// A "Confirm" question with "Yes", "No" and "Cancel" ("No" the default).
Answer AskYesNoCancel(std::string_view text);
