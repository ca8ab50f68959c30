#pragma once
// Texts that do not fit where they are drawn: on a laid-out report page (a
// one-line text wider than its box) and in a grid on screen (a cell's text
// wider than the room the style leaves it).
#include "platform/report/document.h"

#include <QStringList>

class QLabel;
class QTableView;

namespace velmo::test {

// The one-line texts of `page` wider than their box (less its padding).
QStringList cutPageTexts(const report::PreparedPage& page);
// The program's own font for every widget from now on, as the program starts
// with it: column widths are made for it.
void useProgramFont();
// "column: text" for every cell of the visible columns of `grid` (its first
// `maxRows` rows) whose display text is wider than its cell shows.
QStringList cutGridCells(const QTableView& grid, int maxRows = 200);
// The visible columns of a shown grid, left to right, all inside its viewport
// (no column reached only by scrolling sideways).
bool columnsInView(const QTableView& grid);
// True when the label's text is wider than the label.
bool labelCut(const QLabel& label);

} // namespace velmo::test
