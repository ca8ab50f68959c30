#pragma once
#include "platform/outcome.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

namespace velmo::ui {

// The part of a refusal the display needs, whatever the operation's field enum.
void showRefusalBox(Icon icon, const QString& text, QWidget* focus, bool memberGone,
                    const std::function<void()>& onGone);

// Shows why an operation did not happen, the one way every window does: the
// text in a box with its icon, then, when the member is gone, `onGone` (the
// window clears the member it shows), then the focus on the box the refusal
// names (looked up in `fields`). An empty text stops silently: no box, no
// focus change, no reset (the operator cancelled a question of the logic).
template <class Field>
void showRefusal(const Refusal<Field>& r, std::initializer_list<std::pair<Field, QWidget*>> fields = {},
                 const std::function<void()>& onGone = {}) {
    QWidget* focus = nullptr;
    for (const auto& [field, widget] : fields)
        if (field == r.field && r.field != Field{}) focus = widget;
    showRefusalBox(r.icon, r.text, focus, r.memberGone, onGone);
}

// For a refusal whose operation names no boxes.
inline void showRefusal(const Refusal<NoField>& r, const std::function<void()>& onGone) {
    showRefusalBox(r.icon, r.text, nullptr, r.memberGone, onGone);
}

} // namespace velmo::ui
