#include "hints.h"

#include "hintstyle.h"

#include <QApplication>
#include <QToolTip>

void applyHintSettings(QApplication& app)
{
    // The application takes ownership of the style; a second call keeps the
    // one already in place.
    if (!qobject_cast<HintStyle*>(app.style()))
        app.setStyle(new HintStyle(app.style()->name()));

    QPalette palette = QToolTip::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 0));
        palette.setColor(group, QPalette::ToolTipText, QColor(0, 0, 0));
    }
    QToolTip::setPalette(palette);
}
