/*
 * Runs the dialog that corrects a member's expiry, points and visits. Opening it checks
 * permission, fills the boxes from the stored member and remembers their texts; confirming sends
 * the typed texts together with the remembered ones to correctMember(), which decides what is
 * written. A refused save leaves the input in place, and the caller learns from run() whether a
 * write took place.
 */
#include "members/tzdqrq.h"

#include "data/member.h"
#include "members/register.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::members {

TtzdqrqForm::TtzdqrqForm(db::Connection& c, QString operatorName, QWidget* parent)
    : QDialog(parent), c_(c), operator_(std::move(operatorName)) {
    setObjectName("tzdqrqForm");
    setWindowTitle(QStringLiteral("调整其它信息"));
    resize(274, 216);
    auto* form = new QFormLayout;
    DateEdit1 = new ui::OptionalDateEdit(this);
    DateEdit1->setObjectName("DateEdit1");
    form->addRow(QStringLiteral("到期日期："), DateEdit1);
    QFont bold = font();
    bold.setBold(true);
    // Makes both number boxes alike, in bold red, and adds each to the form, so the order of the
    // calls is the order on screen.
    auto count = [&](const char* name, const char* caption) {
        auto* e = new ui::CountEdit(this);
        e->setObjectName(name);
        e->setFont(bold);
        e->setStyleSheet(QStringLiteral("color: red;"));
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    Edit1 = count("Edit1", "会员积分：");
    Edit2 = count("Edit2", "有效次数：");
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName("Edit3");
    form->addRow(QStringLiteral("备注信息："), Edit3);
    // Enter walks the boxes; only 确定 itself saves.
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

// Can be called again on the same form: the card, the result flag and every box are set afresh
// each time.
bool TtzdqrqForm::run(const QString& card) {
    const auto may = mayCorrect(c_, operator_, card);
    if (!may) {
        ui::showRefusal(may.refusal);
        return false;
    }
    const auto m = data::readMember(c_, card);
    card_ = card;
    // Cleared first, so that cancelling does not report the success of an earlier run.
    done_ = false;
    if (m->expires.isValid()) DateEdit1->setValue(m->expires);
    else DateEdit1->clear();
    Edit1->setText(QString::number(m->points));
    Edit2->setText(QString::number(m->remaining));
    Edit3->clear();
    // Read back from the boxes and not from `m`, so an untouched box compares equal to its own
    // text whatever format the widget uses. It has to follow the filling above.
    shown_ = {DateEdit1->valueText(), Edit1->text(), Edit2->text()};
    ui::execModal(*this);
    // Still false unless BitBtn1Click() saved while the dialog was open.
    return done_;
}

void TtzdqrqForm::BitBtn1Click() {
    Correction k;
    k.expires = DateEdit1->valueText();
    k.points = Edit1->text();
    k.visits = Edit2->text();
    k.remark = Edit3->text();
    k.shown = shown_;
    const auto r = correctMember(c_, operator_, card_, k);
    if (!r) {
        // Ties a refused points or visits value to its box. The callback closes the dialog as
        // cancelled, which leaves done_ false.
        ui::showRefusal(r.refusal, {{CorrectionField::Points, Edit1}, {CorrectionField::Visits, Edit2}},
                        [this] { reject(); });
        return;
    }
    // Set before accept() ends the modal loop, since run() returns this flag and not the dialog's
    // result code.
    done_ = true;
    accept();
}

} // namespace velmo::members
