#pragma once
#include "platform/ui/dialog.h"

#include <QString>
#include <initializer_list>
#include <vector>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace velmo::ui {

// A date box of a period search: "yyyy-MM-dd" with a calendar drop-down.
QDateEdit* periodDateEdit(const char* name, QWidget* parent);

// The "查询" button (BitBtn1) of a period search; Enter moves between the boxes
// rather than pressing it.
QPushButton* queryButton(QWidget* parent, const char* name = "BitBtn1");

// The search row of a list window over a period: the `leading` caption/box
// pairs (a name search, an item pick), then `dateCaption` from "至" to, then
// the `trailing` buttons (查询 first), left-aligned.
QHBoxLayout* periodRow(QWidget* parent, std::initializer_list<Captioned> leading, const QString& dateCaption,
                       QDateEdit* from, QDateEdit* to, std::initializer_list<QWidget*> trailing);
// The same with the dates in the middle: `leading` pairs, the dates, the
// `after` pairs (a staff pick, an item pick), then the buttons; `gap` pixels
// set each pair, the dates and the buttons apart beyond the row's spacing.
QHBoxLayout* periodRow(QWidget* parent, const std::vector<Captioned>& leading, const QString& dateCaption,
                       QDateEdit* from, QDateEdit* to, const std::vector<Captioned>& after,
                       std::initializer_list<QWidget*> trailing, int gap = 0);

} // namespace velmo::ui
