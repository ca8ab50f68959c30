#pragma once
class QLineEdit;
class QWidget;

namespace velmo::ui {

// Enter moves the focus to the next control inside `window` (buttons keep
// their own Enter); Esc is left to the dialog (reject).
void enterAsTab(QWidget* window);

// Count boxes take digits only; an emptied box becomes "0" when left.
void countBox(QLineEdit* e);
// Money boxes take digits and ".".
void moneyBox(QLineEdit* e);
// Quantity boxes take digits, "." and "-".
void quantityBox(QLineEdit* e);

} // namespace velmo::ui
