#include "access/gzrysingle.h"

namespace velmo::access {

TgzrysingleForm::TgzrysingleForm(Session& s, QWidget* parent) : QDialog(parent), session_(s) {
    setObjectName("TgzrysingleForm");
}

} // namespace velmo::access
