/*
 * Gives a list widget a right-click menu whose two actions call selectAll with true or false.
 */
#include "selectmenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

void AddSelectMenu(QWidget* list, const std::function<void(bool)>& selectAll)
{
    list->setToolTip(QStringLiteral("Right click to select/deselect all"));
    auto* menu = new QMenu(list);
    QAction* all = menu->addAction(QStringLiteral("Select All"));
    all->setObjectName(QStringLiteral("SelectAll1"));
    QAction* none = menu->addAction(QStringLiteral("Deselect All"));
    none->setObjectName(QStringLiteral("DeselectAll1"));
    // Each lambda holds its own copy of selectAll, so the caller's function need not outlive the
    // call.
    QObject::connect(all, &QAction::triggered, list, [selectAll] { selectAll(true); });
    QObject::connect(none, &QAction::triggered, list, [selectAll] { selectAll(false); });
    // With CustomContextMenu, a right click emits a point in list coordinates, which is mapped to
    // the screen for popup.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [list, menu](const QPoint& at) { menu->popup(list->mapToGlobal(at)); });
}
