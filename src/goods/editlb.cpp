/*
 * Asks for one category name in a small modal dialog and hands it back without storing it. The
 * caller runs prepare() to set the mode and starting text, shows the dialog, and reads name() once
 * it has been accepted. 确定 goes through a check for an empty name, while 取消 rejects directly.
 */
#include "goods/editlb.h"

#include "goods/catalogue.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/msg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::goods {

TeditlbForm::TeditlbForm(QWidget* parent) : QDialog(parent) {
    setObjectName("editlbForm");
    setWindowTitle(QStringLiteral("商品类别"));
    setFixedSize(242, 130);
    ui::setFixedDialogFlags(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("类别名称："), this));
    row->addWidget(Edit1);
    auto* v = new QVBoxLayout(this);
    v->addStretch();
    v->addLayout(row);
    v->addStretch();
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TeditlbForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    ime::targets(this, {"Edit1"});
}

// The mode is only kept for the caller to read back through mode(); nothing in the dialog branches
// on it.
void TeditlbForm::prepare(int mode, const QString& name) {
    mode_ = mode;
    Edit1->setText(name);
    Edit1->setFocus();
}

void TeditlbForm::BitBtn1Click() {
    // name() trims, so a text of spaces counts as empty and keeps the dialog open.
    if (name().isEmpty()) {
        ui::Msg::error(catalogue_text::kCategoryNameEmpty);
        Edit1->setFocus();
        return;
    }
    accept();
}

} // namespace velmo::goods
