#include "access/relogin.h"

#include "platform/ui/modal.h"

namespace velmo::access {

TreloginForm::TreloginForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TreloginForm");
}

bool TreloginForm::run() {
    changed_ = false;
    ui::execModal(*this);
    return changed_;
}

} // namespace velmo::access
