/*
 * Supplies the parts of a period search and lays them out in one row. The caller creates the boxes
 * and buttons, keeps the pointers to read and connect them, and periodRow() only puts them in
 * order.
 */
#include "platform/ui/periodrow.h"
#include "platform/ui/dateedit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velmo::ui {

QDateEdit* periodDateEdit(const char* name, QWidget* parent) { return dateBox(name, parent); }

QPushButton* queryButton(QWidget* parent, const char* name) {
    return dialogButton(name, QStringLiteral("查询"), parent);
}

QHBoxLayout* periodRow(QWidget* parent, std::initializer_list<Captioned> leading, const QString& dateCaption,
                       QDateEdit* from, QDateEdit* to, std::initializer_list<QWidget*> trailing) {
    auto* row = new QHBoxLayout();
    for (const Captioned& c : leading) {
        row->addWidget(new QLabel(c.caption, parent));
        // A Captioned may bring a widget, a layout or both; a null one is skipped, leaving the
        // caption alone.
        if (c.widget) row->addWidget(c.widget);
        if (c.layout) row->addLayout(c.layout);
    }
    row->addWidget(new QLabel(dateCaption, parent));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    for (QWidget* w : trailing) row->addWidget(w);
    // Takes the spare width, which keeps the boxes together on the left.
    row->addStretch();
    return row;
}

} // namespace velmo::ui
