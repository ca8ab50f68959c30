/*
 * Modal dialog that cancels one membership or takes the cancellation back. run reads the member,
 * fills the block and waits until the dialog closes; BitBtn1Click writes the chosen state through
 * setMemberCancelled. The two share card_ and done_, and since done_ is what run reports, leaving
 * without a successful write returns false.
 */
#include "members/hyzx.h"

#include "members/register.h"
#include "members/registerblock.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::members {

ThyzxForm::ThyzxForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("hyzxForm");
    setWindowTitle(QStringLiteral("会员注销"));
    auto* form = new QFormLayout;
    block_ = std::make_unique<MemberBlock>(
        this, form,
        std::initializer_list<MemberBlock::Line>{MemberBlock::Name, MemberBlock::Type, MemberBlock::State,
                                                 MemberBlock::Expires});
    // The indexes follow the order of the Line list above, so a change to one needs the other
    // changed too.
    Label1 = block_->label(0);
    Label2 = block_->label(1);
    Label3 = block_->label(2);
    Label4 = block_->label(3);
    RadioButton1 = new QRadioButton(QStringLiteral("注销"), this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("撤销注销"), this);
    RadioButton2->setObjectName("RadioButton2");
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(radios);
    v->addLayout(confirmRow(this, BitBtn1, BitBtn2));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Defined here, where MemberBlock is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
ThyzxForm::~ThyzxForm() = default;

bool ThyzxForm::run(const QString& card) {
    const auto m = readMemberForDialog(c_, card);
    if (!m) return false;
    card_ = card;
    // Cleared because the same dialog can be run again after a successful write.
    done_ = false;
    block_->fill(*m);
    RadioButton1->setChecked(true);
    ui::execModal(*this);
    return done_;
}

void ThyzxForm::BitBtn1Click() {
    const auto r = setMemberCancelled(c_, card_, RadioButton1->isChecked());
    if (!r) {
        ui::showRefusal(r.refusal);
        reject();
        return;
    }
    done_ = true;
    ui::Msg::warning(*r);
    accept();
}

} // namespace velmo::members
