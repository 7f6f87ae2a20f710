#pragma once
// A list of file-type lines ("*.tmp", a TAB, "TMP File") shown in two
// columns, the descriptions lined up beside the patterns, with several lines
// selectable at once. The quick clean's type list, its list editor and the
// extension picker use it; each line keeps its exact text, so what the
// caller reads back is what it put in.
//
// A sorted list keeps its lines in order without regard to case over the
// whole line, wherever they were added.

#include <QTreeWidget>
#include <string>
#include <vector>

class FileTypeList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FileTypeList(QWidget* parent = nullptr);

    // Sorted lists keep every line in order; off by default (lines stay in
    // the order added).
    void setSorted(bool on);
    // A click toggles one line (true), or picks it alone, with Ctrl and
    // Shift and dragging for more (false, the default).
    void setClickToggles(bool on);

    void setLines(const std::vector<std::string>& lines);
    // Adds one line (in its sorted place when sorted).
    void addLine(const std::string& line);
    // Adds each line unless a line equal to it without regard to case is
    // present or came earlier in lines.
    void addMissingLines(const std::vector<std::string>& lines);
    // Whether a line equal to line, without regard to case, is present.
    bool containsWithoutCase(const std::string& line) const;
    std::vector<std::string> lines() const;
    int lineCount() const { return topLevelItemCount(); }
    std::string line(int index) const;

    bool isLineSelected(int index) const;
    void setLineSelected(int index, bool on);
    void selectAllLines(bool on);
    // The selected lines in list order.
    std::vector<std::string> selectedLines() const;
    int selectedCount() const;
    // Removes the selected lines, from the last to the first.
    void removeSelectedLines();

protected:
    void updateGeometries() override;

private:
    bool sorted_ = false;
};
