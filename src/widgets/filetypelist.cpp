#include "filetypelist.h"

#include "platform/asciicase.h"
#include "qttext.h"

#include <QHeaderView>
#include <QItemSelection>
#include <algorithm>
#include <unordered_set>

namespace {

constexpr int kLineRole = Qt::UserRole;

QTreeWidgetItem* makeItem(const std::string& line)
{
    auto* item = new QTreeWidgetItem;
    const size_t tab = line.find('\t');
    item->setText(0, toQt(std::string_view(line).substr(0, tab)));
    if (tab != std::string::npos)
        item->setText(1, toQt(std::string_view(line).substr(tab + 1)));
    item->setData(0, kLineRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    return item;
}

std::string lineOf(const QTreeWidgetItem* item)
{
    const QByteArray bytes = item->data(0, kLineRole).toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

FileTypeList::FileTypeList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    // The pattern column as wide as its texts; the description column see
    // updateGeometries().
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// The description column fills the list's width, or is as wide as its
// widest text: a long description scrolls sideways rather than being cut,
// and a selected line is marked across the whole list.
void FileTypeList::updateGeometries()
{
    const int wanted = std::max(sizeHintForColumn(1), viewport()->width() - columnWidth(0));
    if (columnWidth(1) != wanted)
        header()->resizeSection(1, wanted);
    QTreeWidget::updateGeometries();
}

void FileTypeList::setSorted(bool on)
{
    const bool resort = on && !sorted_;
    sorted_ = on;
    if (resort)
        setLines(lines());
}

void FileTypeList::setClickToggles(bool on)
{
    setSelectionMode(on ? MultiSelection : ExtendedSelection);
}

// The list is filled in one insertion, not a line at a time: each insertion
// makes the view lay out and the model move what follows, so lines added
// one by one cost time that grows with the square of their number.
void FileTypeList::setLines(const std::vector<std::string>& lines)
{
    clear();
    std::vector<const std::string*> order;
    order.reserve(lines.size());
    for (const std::string& l : lines)
        order.push_back(&l);
    // Stable: lines equal without regard to case keep the order given, as
    // when each went in after those equal to it.
    if (sorted_)
        std::stable_sort(order.begin(), order.end(),
                         [](const std::string* a, const std::string* b) { return lessWithoutCase(*a, *b); });
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(order.size()));
    for (const std::string* l : order)
        items.append(makeItem(*l));
    addTopLevelItems(items);
}

void FileTypeList::addLine(const std::string& line)
{
    int at = topLevelItemCount();
    if (sorted_) {
        // After every line it does not sort before.
        int low = 0;
        while (low < at) {
            const int middle = low + (at - low) / 2;
            if (lessWithoutCase(line, lineOf(topLevelItem(middle))))
                at = middle;
            else
                low = middle + 1;
        }
    }
    insertTopLevelItem(at, makeItem(line));
}

void FileTypeList::addMissingLines(const std::vector<std::string>& lines)
{
    std::unordered_set<std::string> present;
    present.reserve(static_cast<size_t>(topLevelItemCount()) + lines.size());
    for (int i = 0; i < topLevelItemCount(); ++i)
        present.insert(upperAscii(lineOf(topLevelItem(i))));
    for (const std::string& line : lines)
        if (present.insert(upperAscii(line)).second)
            addLine(line);
}

bool FileTypeList::containsWithoutCase(const std::string& line) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (equalWithoutCase(lineOf(topLevelItem(i)), line))
            return true;
    return false;
}

std::vector<std::string> FileTypeList::lines() const
{
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        out.push_back(lineOf(topLevelItem(i)));
    return out;
}

std::string FileTypeList::line(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? lineOf(item) : std::string();
}

bool FileTypeList::isLineSelected(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item && item->isSelected();
}

void FileTypeList::setLineSelected(int index, bool on)
{
    if (QTreeWidgetItem* item = topLevelItem(index))
        item->setSelected(on);
}

// One change of the selection for all the lines: selecting them one by one
// tells the listeners once per line, and each of them may count the lines.
void FileTypeList::selectAllLines(bool on)
{
    const int count = topLevelItemCount();
    if (count == 0)
        return;
    const QItemSelection all(indexFromItem(topLevelItem(0)), indexFromItem(topLevelItem(count - 1), columnCount() - 1));
    selectionModel()->select(all, on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

std::vector<std::string> FileTypeList::selectedLines() const
{
    std::vector<std::string> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            out.push_back(lineOf(topLevelItem(i)));
    return out;
}

int FileTypeList::selectedCount() const
{
    int n = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        n += topLevelItem(i)->isSelected() ? 1 : 0;
    return n;
}

// The lines kept are taken out and put back in one go: taking the selected
// ones out one by one costs the square of their number.
void FileTypeList::removeSelectedLines()
{
    std::vector<bool> selected;
    selected.reserve(static_cast<size_t>(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        selected.push_back(topLevelItem(i)->isSelected());
    if (std::find(selected.begin(), selected.end(), true) == selected.end())
        return;
    const QList<QTreeWidgetItem*> all = invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (selected[static_cast<size_t>(i)])
            delete all[i];
        else
            kept.append(all[i]);
    }
    addTopLevelItems(kept);
}
