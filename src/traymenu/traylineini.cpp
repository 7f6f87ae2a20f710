/*
 * Decides where TRAYLINE.INI lives, and reads and then clears its help flag through ProfileFile.
 */
#include "traymenu/traylineini.h"

#include "platform/profilefile.h"

#include <exception>
#include <unistd.h>

namespace {
constexpr const char* kIniName = "TRAYLINE.INI";
}

std::string TraylineIniFolder(const std::string& programFolder, const std::string& configHome)
{
    // An empty program folder, or one that access() finds not writable for this user, sends the
    // file to configHome/trayline32.
    if (!programFolder.empty() && access(programFolder.c_str(), W_OK) == 0)
        return programFolder;
    return configHome + "/trayline32";
}

bool TakeHelpVisible(const std::string& iniFolder)
{
    ProfileFile ini(iniFolder + "/" + kIniName);
    bool visible = true;
    try {
        visible = ini.readInteger("Help", "Visible", 1) != 0;
    } catch (const std::exception&) {
        visible = true;
    }
    // The write runs even when the read failed, so an unreadable value is replaced with 0.
    try {
        ini.writeInteger("Help", "Visible", 0);
    } catch (const std::exception&) {
        // The messages simply come again at the next start.
    }
    return visible;
}
