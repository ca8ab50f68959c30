#pragma once
#include <QString>
#include <initializer_list>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QDialog;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace velmo::ui {

// A dialog of one fixed size: a title and a close button, nothing to resize,
// minimise or maximise.
void setFixedDialogFlags(QWidget* dialog);

// Moves a window (already at its final size) to the middle of the primary screen.
void centreOnScreen(QWidget* window);

// A control of type W named `name`, the name the window's code and its tests
// find it by.
template <class W>
W* named(const char* name, QWidget* parent) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// The red bold label that shows a value read from the database beside its caption.
QLabel* valueLabel(const char* name, QWidget* parent);
// The blue bold label naming what a dialog works on (the member, the product).
QLabel* subjectLabel(const char* name, QWidget* parent);

// The small "…" button beside a box that opens a search window.
QToolButton* searchButton(const char* name, const QString& toolTip, QWidget* parent);

// A dialog's push button that Enter does not press by default (Enter moves on
// between the boxes).
QPushButton* dialogButton(const char* name, const QString& text, QWidget* parent);

// The row at the foot of a dialog: `left` (a print-slip box, or nothing) at the
// left, the buttons at the right, 16 pixels apart.
QHBoxLayout* footRow(QWidget* left, std::initializer_list<QPushButton*> buttons);

// A caption ("会员姓名：") and the widget or layout it names, for captionGrid.
// `span` is how many caption/value slots of the row the value takes.
struct Captioned {
    Captioned(const QString& c, QWidget* w, int s = 1) : caption(c), widget(w), span(s) {}
    Captioned(const QString& c, QLayout* l, int s = 1) : caption(c), layout(l), span(s) {}
    QString caption;
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int span = 1;
};

// Lays caption/value pairs into `grid` row by row, `perRow` pairs a row (captions
// in the even columns, values in the odd ones), starting at `firstRow`. The
// captions are new labels owned by `parent`.
void captionGrid(QGridLayout* grid, QWidget* parent, int perRow, std::initializer_list<Captioned> pairs,
                 int firstRow = 0);

// A small dialog of captioned line boxes, one a row, over a centred pair of
// buttons: the boxes "Edit1", "Edit2", … with their captions "Label1", … as
// buddies, then "BitBtn1" (`act`) and "BitBtn2" ("取消", which rejects). The
// whole sits centred up and down; `note` (made by the caller) stands between
// the boxes and the buttons. Tab runs down the boxes to the buttons, Enter
// moves on like Tab; the dialog keeps its own title, size and flags.
struct FieldsLayout {
    int margin = 24;      // left and right of the boxes
    int buttonGap = 16;
    QString act = QStringLiteral("确定");
    QWidget* note = nullptr;
};
struct FieldsDialog {
    std::vector<QLabel*> labels;
    std::vector<QLineEdit*> edits;
    QPushButton* act;
    QPushButton* cancel;
};
FieldsDialog fieldsDialog(QDialog* dialog, std::initializer_list<QString> captions, const FieldsLayout& layout = {});

} // namespace velmo::ui
