#include "members/hyhk.h"

#include "members/register.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::members {

ThyhkForm::ThyhkForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("hyhkForm");
    setWindowTitle(QStringLiteral("会员换卡"));
    auto* form = new QFormLayout;
    auto label = [&](const char* name, const char* caption) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    Label1 = label("Label1", "原始卡号：");
    Label2 = label("Label2", "会员姓名：");
    Label3 = label("Label3", "会员类型：");
    Label4 = label("Label4", "会员状态：");
    Label5 = label("Label5", "到期日期：");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    form->addRow(QStringLiteral("新卡号："), Edit1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

QString ThyhkForm::run(const QString& card) {
    const auto m = data::readMember(c_, card);
    if (!m) {
        ui::Msg::warning(QStringLiteral("会员卡号不存在！"));
        return {};
    }
    if (!m->password.isEmpty() && (!passwordCheck_ || !passwordCheck_(*m))) return {};
    card_ = card;
    newCard_.clear();
    Label1->setText(m->card);
    Label2->setText(m->name);
    Label3->setText(m->type);
    Label4->setText(m->state);
    Label5->setText(m->expires.isValid() ? m->expires.toString("yyyy-MM-dd") : QString());
    Edit1->clear();
    Edit1->setFocus();
    ui::execModal(*this);
    return newCard_;
}

void ThyhkForm::BitBtn1Click() {
    const auto r = changeCard(c_, card_, Edit1->text());
    if (!r) {
        ui::Msg::show(r.refusal.icon, ui::kCaption, r.refusal.text);
        if (r.refusal.memberGone) reject();
        else Edit1->setFocus();
        return;
    }
    newCard_ = Edit1->text().trimmed();
    accept();
}

} // namespace velmo::members
