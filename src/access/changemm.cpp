#include "access/changemm.h"

#include "platform/ui/modal.h"

namespace velmo::access {

TchangemmForm::TchangemmForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TchangemmForm");
}

void TchangemmForm::run() { ui::execModal(*this); }

} // namespace velmo::access
