/*
 * Builds the common parts of small dialogs: window flags and position, named labels and buttons,
 * and the layouts that arrange them. The helpers create widgets under the parent they are given
 * and return plain pointers, so the Qt parent owns them. Object names are set at creation because
 * other code finds the controls by them. The largest helper fills a whole dialog with captioned
 * boxes and two buttons, then chains their tab order.
 */
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmo::ui {

void setFixedDialogFlags(QWidget* dialog) {
    // This replaces the whole set of flags, and Qt hides a window whose flags change, so call it
    // before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

void centreOnScreen(QWidget* window) {
    // Subtracting the window's own centre gives its top left corner: on a 1920 x 1080 screen at
    // the origin, a 400 x 300 window goes to (959 - 199, 539 - 149) = (760, 390). With no screen
    // the window stays where it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        window->move(s->geometry().center() - window->rect().center());
}

QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet("color: rgb(200,0,0); font-weight: bold;");
    return l;
}

QLabel* subjectLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet("color: rgb(0,0,200); font-weight: bold;");
    return l;
}

QToolButton* searchButton(const char* name, const QString& toolTip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(toolTip);
    return b;
}

QPushButton* dialogButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* footRow(QWidget* left, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout();
    if (left) row->addWidget(left);
    // The stretch pushes the buttons to the right even when there is no `left`.
    row->addStretch();
    bool first = true;
    for (QPushButton* b : buttons) {
        if (!first) row->addSpacing(16);
        row->addWidget(b);
        first = false;
    }
    return row;
}

void captionGrid(QGridLayout* grid, QWidget* parent, int perRow, std::initializer_list<Captioned> pairs,
                 int firstRow) {
    int row = firstRow;
    int slot = 0;
    for (const Captioned& p : pairs) {
        // A pair that does not fit in the rest of the row starts a new one. With perRow 2 and
        // spans 1, 2, 1, the second pair moves to row 1 and fills it, and the third lands in row
        // 2. The `slot > 0` test keeps a span wider than the row from leaving an empty row before
        // it.
        if (slot + p.span > perRow && slot > 0) {
            ++row;
            slot = 0;
        }
        grid->addWidget(new QLabel(p.caption, parent), row, slot * 2);
        // A slot is two grid columns, and the caption uses the first of them. A value of span 2
        // therefore covers 3 columns, taking in the next slot's caption column.
        const int columns = p.span * 2 - 1;
        if (p.widget) grid->addWidget(p.widget, row, slot * 2 + 1, 1, columns);
        else if (p.layout) grid->addLayout(p.layout, row, slot * 2 + 1, 1, columns);
        slot += p.span;
        if (slot >= perRow) {
            ++row;
            slot = 0;
        }
    }
}

FieldsDialog fieldsDialog(QDialog* dialog, std::initializer_list<QString> captions, const FieldsLayout& layout) {
    FieldsDialog out;
    auto* grid = new QGridLayout();
    grid->setContentsMargins(layout.margin, 0, layout.margin, 0);
    int row = 0;
    for (const QString& caption : captions) {
        auto* label = new QLabel(caption, dialog);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        auto* edit = new QLineEdit(dialog);
        edit->setObjectName(QStringLiteral("Edit%1").arg(row + 1));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        out.labels.push_back(label);
        out.edits.push_back(edit);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    out.act = new QPushButton(layout.act, dialog);
    out.act->setObjectName("BitBtn1");
    out.cancel = new QPushButton(QStringLiteral("取消"), dialog);
    out.cancel->setObjectName("BitBtn2");
    // This installs the layout on the dialog, so the dialog must not have one already.
    auto* v = new QVBoxLayout(dialog);
    v->addStretch();
    v->addLayout(grid);
    v->addSpacing(8);
    if (layout.note) {
        v->addWidget(layout.note);
        v->addSpacing(8);
    }
    v->addLayout(centredButtons({out.act, out.cancel}, layout.buttonGap));
    v->addStretch();

    // Tab order is set pair by pair, so it has to follow the creation of the boxes and buttons.
    // With no captions `previous` stays null and the chain is just the two buttons.
    QWidget* previous = nullptr;
    for (QWidget* w : out.edits) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (previous) QWidget::setTabOrder(previous, out.act);
    QWidget::setTabOrder(out.act, out.cancel);
    enterAsTab(dialog);
    // Only the cancel button is wired here; the caller connects `act` to its own check and accept.
    QObject::connect(out.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return out;
}

} // namespace velmo::ui
