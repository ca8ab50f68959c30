#pragma once
class QLineEdit;
class QWidget;

namespace velmo::ui {

// Enter in a field of `window` moves the focus to the control Tab goes to
// (a date box and a tick box too; a multi-line box keeps its new line), with
// the focus mark shown; Enter on a focused push or tool button presses it. The dialog's default button stays what it
// is. Esc is left to the dialog (reject). Tab leaves a date or number box
// and a multi-line box at once. Applies to the controls that exist when it is
// called.
void enterAsTab(QWidget* window);
// Enter on a focused push or tool button of `window` presses it, Enter on a
// tick box moves on, Tab leaves date, number and multi-line boxes; fields
// keep their own Enter (the main window's card box).
void enterPressesButtons(QWidget* window);
// The same for every control of the program, also of windows made later; set
// once at start-up.
void enterPressesEveryButton();

// Key filters for a plain QLineEdit. A box that holds a number should be a
// MoneyEdit, CountEdit or QuantityEdit (numberedit.h) instead: they also make
// an untouched empty box "0", refuse a malformed text and return the value.
// These stay for boxes whose typed form is kept as it is (birthday "03").

// Count boxes take digits only; an emptied box becomes "0" when left.
void countBox(QLineEdit* e);
// Money boxes take digits and ".".
void moneyBox(QLineEdit* e);
// Quantity boxes take digits, "." and "-".
void quantityBox(QLineEdit* e);

} // namespace velmo::ui
