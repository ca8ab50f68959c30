#include "members/hyzx.h"

#include "data/member.h"
#include "members/register.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::members {

ThyzxForm::ThyzxForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("hyzxForm");
    setWindowTitle(QStringLiteral("会员注销"));
    auto* form = new QFormLayout;
    auto label = [&](const char* name, const char* caption) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    Label1 = label("Label1", "会员姓名：");
    Label2 = label("Label2", "会员类型：");
    Label3 = label("Label3", "会员状态：");
    Label4 = label("Label4", "到期日期：");
    RadioButton1 = new QRadioButton(QStringLiteral("注销"), this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("撤销注销"), this);
    RadioButton2->setObjectName("RadioButton2");
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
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
    v->addLayout(radios);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool ThyzxForm::run(const QString& card) {
    const auto m = data::readMember(c_, card);
    if (!m) {
        ui::Msg::warning(QStringLiteral("会员卡号不存在！"));
        return false;
    }
    card_ = card;
    done_ = false;
    Label1->setText(m->name);
    Label2->setText(m->type);
    Label3->setText(m->state);
    Label4->setText(m->expires.isValid() ? m->expires.toString("yyyy-MM-dd") : QString());
    RadioButton1->setChecked(true);
    ui::execModal(*this);
    return done_;
}

void ThyzxForm::BitBtn1Click() {
    const auto r = setMemberCancelled(c_, card_, RadioButton1->isChecked());
    if (!r) {
        ui::Msg::show(r.refusal.icon, ui::kCaption, r.refusal.text);
        reject();
        return;
    }
    done_ = true;
    ui::Msg::warning(*r);
    accept();
}

} // namespace velmo::members
