#pragma once
// The remembered place of one window: where its record lives (settings file,
// section, identifier; see WindowPlacementRecord for the defaults) and how
// the window is put back there when shown and recorded when it goes away.
// A window owns one and calls restore() before it is shown and save() when
// it is done (after exec() returns, say: save() throws ProfileWriteError, and
// the caller shows that in the standard error box).

#include <string>

class QWidget;

class TWinPlace {
public:
    TWinPlace(std::string fileName, std::string section, std::string identifier);

    // The places the tool windows keep.
    static TWinPlace duplicates(); // duplicate files
    static TWinPlace fileHogs();   // the duplicate window as file hogs
    static TWinPlace quickClean(); // TfrmClean
    static TWinPlace browser();    // TfrmBrowse
    static TWinPlace viewer();     // TfrmView
    static TWinPlace dateRange();  // TfrmMods, in kelvane95

    // Whether the window has a record yet.
    bool hasEntry(const QWidget* window) const;
    // Puts the window at its remembered place, maximised when it was
    // maximised (a window left minimised comes back normal: a dialog that
    // opens minimised looks like one that never opened). A window with no
    // usable record, or whose title area would not show at least 100 by 50
    // pixels on some screen (a monitor that is gone, a damaged file), is
    // centred on its screen instead. Returns whether the record was applied.
    bool restore(QWidget* window) const;
    // Records the window's normal rectangle and show state.
    void save(const QWidget* window) const;
    // save() for a window that records its place as it closes: an error is
    // shown in the standard error box, never thrown out of the event.
    void saveShowingErrors(const QWidget* window) const;

    static void centre(QWidget* window);

private:
    // The identifier, or the window's object name when none was given.
    std::string identifierOf(const QWidget* window) const;

    std::string fileName_;
    std::string section_;
    std::string identifier_;
};
