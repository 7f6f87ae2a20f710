/*
 * A list widget whose items carry tick boxes. clicked() is meant for the user's changes, so each
 * change made in code sets updating_ around itself to keep the itemChanged handler silent.
 */
#include "drivechecklist.h"

#include "core/filehelpers.h"

DriveCheckList::DriveCheckList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(SingleSelection);
    // itemChanged fires for any change of an item's data, so a text or flag change made outside
    // updating_ also emits clicked().
    connect(this, &QListWidget::itemChanged, this, [this] {
        if (!updating_)
            emit clicked();
    });
}

void DriveCheckList::setEntries(const std::vector<std::string>& texts)
{
    updating_ = true;
    clear();
    for (const std::string& text : texts) {
        auto* item = new QListWidgetItem(QString::fromStdString(text), this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    updating_ = false;
}

std::string DriveCheckList::itemText(int i) const
{
    const QListWidgetItem* entry = item(i);
    // An index out of range gives an empty string.
    return entry ? entry->text().toStdString() : std::string();
}

bool DriveCheckList::checked(int i) const
{
    const QListWidgetItem* entry = item(i);
    return entry && entry->checkState() == Qt::Checked;
}

void DriveCheckList::setChecked(int i, bool on)
{
    QListWidgetItem* entry = item(i);
    if (!entry)
        return;
    updating_ = true;
    entry->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    updating_ = false;
}

bool DriveCheckList::anyChecked() const
{
    for (int i = 0; i < count(); ++i)
        if (checked(i))
            return true;
    return false;
}

void FillDriveCheckList(DriveCheckList& list)
{
    const DriveLines drives = DriveCheckListLines();
    list.setEntries(drives.lines);
    // An index outside the entries leaves every entry unticked, because setChecked ignores it.
    list.setChecked(drives.current, true);
}
