/*
 * Shows a refusal through Msg, then runs the reset before setting the focus, so the reset cannot
 * move it afterwards.
 */
#include "platform/ui/refusal.h"

#include "platform/ui/msg.h"

namespace velmo::ui {

void showRefusalBox(Icon icon, const QString& text, QWidget* focus, bool memberGone,
                    const std::function<void()>& onGone) {
    if (text.isEmpty()) return;
    Msg::show(icon, kCaption, text);
    if (memberGone && onGone) onGone();
    if (focus) focus->setFocus();
}

} // namespace velmo::ui
