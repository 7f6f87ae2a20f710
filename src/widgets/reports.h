#pragma once
// Printed reports of a list or a grid, in "Courier" 9 point on
// PrinterService::textPrinter(). Neither shows a print dialog: windows ask
// with askPrintDialog() first. A failure at any step shows ShowPrintError,
// stops writing and ends the job.

#include <string>
#include <string_view>
#include <vector>

class GridModel;
class StringGrid;

// The title and every line indented by three spaces, under a "Printed : "
// line with today's date and time.
void PrintListReport(const std::vector<std::string>& lines, std::string_view title);

// Every row, the header row included, as fixed-width columns: a cell is
// padded to (column width in pixels / 6) characters plus one space; a longer
// text is written whole.
void PrintGridReport(const StringGrid& grid, std::string_view title);
void PrintGridReport(const GridModel& model, const std::vector<int>& colWidths, std::string_view title);
