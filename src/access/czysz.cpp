#include "access/czysz.h"

#include "platform/ui/modal.h"

namespace velmo::access {

TczszForm::TczszForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TczszForm");
}

void TczszForm::run() { ui::execModal(*this); }

} // namespace velmo::access
