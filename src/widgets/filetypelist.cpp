#include "filetypelist.h"

#include "platform/asciicase.h"
#include "qttext.h"

#include <QHeaderView>
#include <algorithm>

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

void FileTypeList::setLines(const std::vector<std::string>& lines)
{
    clear();
    for (const std::string& l : lines)
        addLine(l);
}

void FileTypeList::addLine(const std::string& line)
{
    int at = topLevelItemCount();
    if (sorted_) {
        at = 0;
        while (at < topLevelItemCount() && !lessWithoutCase(line, lineOf(topLevelItem(at))))
            ++at;
    }
    insertTopLevelItem(at, makeItem(line));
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

void FileTypeList::selectAllLines(bool on)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setSelected(on);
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

void FileTypeList::removeSelectedLines()
{
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        if (topLevelItem(i)->isSelected())
            delete takeTopLevelItem(i);
}
