/*
 * Builds the fixed-pitch font that report printing asks TextPrinter for.
 */
#include "textprinter.h"

QFont TextPrinter::reportFont()
{
    QFont font(QStringLiteral("Courier"), 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
