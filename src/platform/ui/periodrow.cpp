/*
 * Builds the search row of a list window from captioned boxes, a pair of dates and buttons. The
 * shorter overload only forwards to the longer one, which does the layout. The row comes back
 * without a parent, so the caller has to put it into a layout or widget.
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
    return periodRow(parent, std::vector<Captioned>(leading), dateCaption, from, to, {}, trailing);
}

QHBoxLayout* periodRow(QWidget* parent, const std::vector<Captioned>& leading, const QString& dateCaption,
                       QDateEdit* from, QDateEdit* to, const std::vector<Captioned>& after,
                       std::initializer_list<QWidget*> trailing, int gap) {
    auto* row = new QHBoxLayout();
    bool first = true;
    // Runs ahead of each group and skips the first, so the row never starts with a gap: one pair,
    // the dates and buttons with a gap of 12 get 12 extra pixels before the dates and 12 before
    // the buttons.
    auto apart = [&] {
        if (!first && gap > 0) row->addSpacing(gap);
        first = false;
    };
    auto pairs = [&](const std::vector<Captioned>& list) {
        for (const Captioned& c : list) {
            apart();
            row->addWidget(new QLabel(c.caption, parent));
            if (c.widget) row->addWidget(c.widget);
            if (c.layout) row->addLayout(c.layout);
        }
    };
    pairs(leading);
    apart();
    row->addWidget(new QLabel(dateCaption, parent));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    pairs(after);
    if (trailing.size() > 0) apart();
    for (QWidget* w : trailing) row->addWidget(w);
    row->addStretch();
    return row;
}

} // namespace velmo::ui
