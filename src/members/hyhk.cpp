/*
 * Asks for a new card number for one member and has changeCard() write it. run() reads the member,
 * settles the password question, shows the current details and returns what BitBtn1Click left in
 * newCard_, which stays empty unless a change succeeds.
 */
#include "members/hyhk.h"

#include "members/register.h"
#include "members/registerblock.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace velmo::members {

ThyhkForm::ThyhkForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("hyhkForm");
    setWindowTitle(QStringLiteral("会员换卡"));
    auto* form = new QFormLayout;
    block_ = std::make_unique<MemberBlock>(
        this, form, std::initializer_list<MemberBlock::Line>{MemberBlock::Card, MemberBlock::Name, MemberBlock::Type,
                                                             MemberBlock::State, MemberBlock::Expires});
    Label1 = block_->label(0);
    Label2 = block_->label(1);
    Label3 = block_->label(2);
    Label4 = block_->label(3);
    Label5 = block_->label(4);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    form->addRow(QStringLiteral("新卡号："), Edit1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(confirmRow(this, BitBtn1, BitBtn2));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Defined here because destroying the unique_ptr needs MemberBlock complete, and the header only
// declares it.
ThyhkForm::~ThyhkForm() = default;

QString ThyhkForm::run(const QString& card) {
    const auto m = readMemberForDialog(c_, card);
    if (!m) return {};
    // A member without a password skips the check; with one, a missing callback stops the change
    // just as a false answer does.
    if (!m->password.isEmpty() && (!passwordCheck_ || !passwordCheck_(*m))) return {};
    card_ = card;
    // A number left from an earlier run would otherwise be returned even after a cancel.
    newCard_.clear();
    block_->fill(*m);
    Edit1->clear();
    Edit1->setFocus();
    ui::execModal(*this);
    return newCard_;
}

void ThyhkForm::BitBtn1Click() {
    const auto r = changeCard(c_, card_, Edit1->text());
    if (!r) {
        ui::showRefusal(r.refusal, {{CardField::NewCard, Edit1}}, [this] { reject(); });
        return;
    }
    newCard_ = Edit1->text().trimmed();
    accept();
}

} // namespace velmo::members
