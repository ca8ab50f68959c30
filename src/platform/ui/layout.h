#pragma once
#include <QHBoxLayout>
#include <initializer_list>

class QWidget;

namespace velmo::ui {

// A row of dialog buttons, centred, `gap` pixels apart.
inline QHBoxLayout* centredButtons(std::initializer_list<QWidget*> buttons, int gap = 16) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    bool first = true;
    for (QWidget* b : buttons) {
        if (!first && gap > 0) row->addSpacing(gap);
        row->addWidget(b);
        first = false;
    }
    row->addStretch();
    return row;
}

} // namespace velmo::ui
