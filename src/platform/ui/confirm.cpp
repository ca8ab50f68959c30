/*
 * Puts one fixed question through Msg and hands the operator's answer straight back.
 */
#include "platform/ui/confirm.h"

#include "platform/ui/msg.h"

namespace velmo::ui {

bool confirmDelete() {
    return Msg::confirm(QStringLiteral("是否要删除当前记录？"), QStringLiteral("删除"), Buttons::OkCancel,
                        Icon::Question);
}

} // namespace velmo::ui
