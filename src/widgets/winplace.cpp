#include "winplace.h"

#include "core/settingsfile.h"
#include "core/winplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

TWinPlace::TWinPlace(std::string fileName, std::string section, std::string identifier)
    : fileName_(std::move(fileName)), section_(std::move(section)), identifier_(std::move(identifier))
{}

TWinPlace TWinPlace::duplicates()
{
    return {kSettingsFileName, "frmDups", "frmMods"};
}

TWinPlace TWinPlace::fileHogs()
{
    return {kSettingsFileName, "frmMods", "frmMods"};
}

// An empty section stands for the full path of the running program.
TWinPlace TWinPlace::quickClean()
{
    return {kSettingsFileName, "", "frmMods"};
}

TWinPlace TWinPlace::browser()
{
    return {kSettingsFileName, "", "frmBrowse"};
}

TWinPlace TWinPlace::viewer()
{
    return {kSettingsFileName, "", "frmView"};
}

TWinPlace TWinPlace::dateRange()
{
    return {kPlacementFileName, "", "frmMods"};
}

bool TWinPlace::hasEntry(const QWidget* window) const
{
    return WindowPlacementRecord::read(fileName_, section_, identifierOf(window)).has_value();
}

bool TWinPlace::restore(QWidget* window) const
{
    const auto record = WindowPlacementRecord::read(fileName_, section_, identifierOf(window));
    if (!record || !record->hasNormalRect()) {
        centre(window);
        return false;
    }
    // Right and bottom lie just outside the window; a negative height from a
    // damaged record becomes none, and the window's minimum size takes over.
    window->setGeometry(record->left, record->top, record->right - record->left,
                        std::max(0, record->bottom - record->top));
    Qt::WindowStates state = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (record->showCmd == WindowPlacementRecord::showMaximized)
        state |= Qt::WindowMaximized;
    window->setWindowState(state);
    return true;
}

void TWinPlace::save(const QWidget* window) const
{
    const QRect normal = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    WindowPlacementRecord record;
    record.showCmd = window->isMinimized()   ? WindowPlacementRecord::showMinimized
                     : window->isMaximized() ? WindowPlacementRecord::showMaximized
                                             : WindowPlacementRecord::showNormal;
    record.minX = record.minY = record.maxX = record.maxY = -1;
    record.left = normal.x();
    record.top = normal.y();
    record.right = normal.x() + normal.width();
    record.bottom = normal.y() + normal.height();
    record.write(fileName_, section_, identifierOf(window));
}

void TWinPlace::centre(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

std::string TWinPlace::identifierOf(const QWidget* window) const
{
    return identifier_.empty() ? window->objectName().toStdString() : identifier_;
}
