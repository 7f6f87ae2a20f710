#include "typedcombo.h"

#include <QComboBox>
#include <QCompleter>

void makeTypedTextBox(QComboBox* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
}
