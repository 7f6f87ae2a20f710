#pragma once
// The multi-choice list of drives the scanning windows offer: one entry per
// drive, "c: [/]", each with a tick box.

#include <QListWidget>
#include <string>
#include <vector>

class DriveCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit DriveCheckList(QWidget* parent = nullptr);

    // Replaces every entry by the given texts, all unticked.
    void setEntries(const std::vector<std::string>& texts);
    std::string itemText(int i) const;
    bool checked(int i) const;
    // Ticks or unticks entry i; does not emit clicked().
    void setChecked(int i, bool on);
    bool anyChecked() const;

signals:
    // The user ticked or unticked an entry.
    void clicked();

private:
    bool updating_ = false;
};

// Replaces the entries by the drives of the drive map, in map order, and
// ticks the current drive (the one that holds the home folder).
void FillDriveCheckList(DriveCheckList& list);
