#include "winplace.h"

#include "core/settingsfile.h"
#include "core/winplacement.h"
#include "messages.h"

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

namespace {

// How much of a window's title area must lie on one screen for the window to
// be put back there: enough to see it and drag it with the mouse.
constexpr int kTitleWidthSeen = 100;
constexpr int kTitleHeightSeen = 50;

// Whether the top band of the window (where its title is) shows at least
// 100 by 50 pixels on the available area of some screen; a window narrower
// than 100 pixels needs its whole width there.
bool titleOnAScreen(const QRect& normal)
{
    const QRect title(normal.left(), normal.top(), normal.width(), kTitleHeightSeen);
    const int widthNeeded = std::min(kTitleWidthSeen, normal.width());
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect seen = title.intersected(screen->availableGeometry());
        return seen.width() >= widthNeeded && seen.height() >= kTitleHeightSeen;
    });
}

// Right and bottom lie just outside the window; a negative height from a
// damaged record becomes none, and the window's minimum size takes over.
QRect normalRect(const WindowPlacementRecord& record)
{
    return {record.left, record.top, record.right - record.left, std::max(0, record.bottom - record.top)};
}

} // namespace

bool TWinPlace::restore(QWidget* window) const
{
    const auto record = WindowPlacementRecord::read(fileName_, section_, identifierOf(window));
    // A place on a monitor that is gone, or from a damaged file, would open
    // the window where nobody can see it (a modal one blocks the launcher).
    if (!record || !record->hasNormalRect() || !titleOnAScreen(normalRect(*record))) {
        centre(window);
        return false;
    }
    window->setGeometry(normalRect(*record));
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

void TWinPlace::saveShowingErrors(const QWidget* window) const
{
    try {
        save(window);
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    }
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
