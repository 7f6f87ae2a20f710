#include "gridmodel.h"

#include <algorithm>
#include <utility>

GridModel::GridModel(int colCount, int rowCount) : cols_(std::max(1, colCount))
{
    setRowCount(rowCount);
}

std::string GridModel::emptyRow() const
{
    return std::string(static_cast<size_t>(cols_ - 1), '\0');
}

void GridModel::setRowCount(int rows)
{
    rows_.resize(static_cast<size_t>(std::max(0, rows)), Row{emptyRow(), 0, 0});
}

void GridModel::setColCount(int cols)
{
    cols = std::max(1, cols);
    if (cols == cols_)
        return;
    const int old = cols_;
    for (auto& r : rows_) {
        if (cols > old) {
            r.cells.append(static_cast<size_t>(cols - old), '\0');
        } else {
            size_t pos = 0;
            for (int c = 0; c < cols; ++c)
                pos = r.cells.find('\0', pos) + 1;
            r.cells.resize(pos - 1);
            r.marks &= (cols >= 32) ? ~0u : ((1u << cols) - 1);
        }
    }
    cols_ = cols;
}

std::string_view GridModel::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= cols_)
        return {};
    const std::string& s = rows_[static_cast<size_t>(row)].cells;
    size_t start = 0;
    for (int c = 0; c < col; ++c)
        start = s.find('\0', start) + 1;
    size_t end = s.find('\0', start);
    if (end == std::string::npos)
        end = s.size();
    return std::string_view(s).substr(start, end - start);
}

void GridModel::setCell(int col, int row, std::string_view text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= cols_)
        return;
    std::string& s = rows_[static_cast<size_t>(row)].cells;
    size_t start = 0;
    for (int c = 0; c < col; ++c)
        start = s.find('\0', start) + 1;
    size_t end = s.find('\0', start);
    if (end == std::string::npos)
        end = s.size();
    // A NUL inside a cell would shift every later cell; cut the text there.
    text = text.substr(0, text.find('\0'));
    s.replace(start, end - start, text);
}

void GridModel::setRow(int row, const std::vector<std::string_view>& cells)
{
    if (row < 0 || row >= rowCount())
        return;
    std::string s;
    size_t total = static_cast<size_t>(cols_);
    for (auto c : cells)
        total += c.size();
    s.reserve(total);
    for (int c = 0; c < cols_; ++c) {
        if (c > 0)
            s += '\0';
        if (static_cast<size_t>(c) < cells.size()) {
            std::string_view text = cells[static_cast<size_t>(c)];
            s.append(text.substr(0, text.find('\0')));
        }
    }
    rows_[static_cast<size_t>(row)].cells = std::move(s);
}

bool GridModel::marked(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= cols_ || col >= 32)
        return false;
    return (rows_[static_cast<size_t>(row)].marks >> col) & 1u;
}

void GridModel::setMarked(int col, int row, bool on)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= cols_ || col >= 32)
        return;
    auto& m = rows_[static_cast<size_t>(row)].marks;
    if (on)
        m |= 1u << col;
    else
        m &= ~(1u << col);
}

void GridModel::clearMarks()
{
    for (auto& r : rows_)
        r.marks = 0;
}

void GridModel::swapRows(int a, int b)
{
    std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
}

void GridModel::clearRows(int firstRow)
{
    const std::string empty = emptyRow();
    for (size_t r = static_cast<size_t>(std::max(0, firstRow)); r < rows_.size(); ++r)
        rows_[r] = Row{empty, 0, 0};
}

std::uint32_t GridModel::tag(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return rows_[static_cast<size_t>(row)].tag;
}

void GridModel::setTag(int row, std::uint32_t tag)
{
    if (row >= 0 && row < rowCount())
        rows_[static_cast<size_t>(row)].tag = tag;
}
