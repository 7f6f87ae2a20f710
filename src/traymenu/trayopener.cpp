#include "traymenu/trayopener.h"

#include "platform/desktopopen.h"
#include "platform/fileops.h"

namespace {
// openWithDesktop answers as the shell did: above 32 is success.
constexpr int kShellSuccess = 32;
} // namespace

bool DesktopOpener::open(const std::string& path)
{
    return openWithDesktop(path) > kShellSuccess;
}

bool DesktopOpener::launch(const std::string& desktopEntry)
{
    return launchDesktopEntry(desktopEntry);
}
