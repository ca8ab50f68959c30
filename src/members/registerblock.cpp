/*
 * Builds the parts that small member dialogs have in common: captioned read-only labels, a lookup
 * that warns, and the button row. The labels are created once with the lines a dialog asks for,
 * then filled from a member row as often as needed.
 */
#include "members/registerblock.h"

#include "platform/ui/guard.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velmo::members {

namespace {
QString captionOf(MemberBlock::Line line) {
    switch (line) {
    case MemberBlock::Card: return QStringLiteral("原始卡号：");
    case MemberBlock::Name: return QStringLiteral("会员姓名：");
    case MemberBlock::Type: return QStringLiteral("会员类型：");
    case MemberBlock::State: return QStringLiteral("会员状态：");
    case MemberBlock::Expires: return QStringLiteral("到期日期：");
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn about
    // an enumerator left out.
    return {};
}
} // namespace

MemberBlock::MemberBlock(QWidget* owner, QFormLayout* form, std::initializer_list<Line> lines) {
    for (Line line : lines) {
        auto* l = new QLabel(owner);
        // Numbered by position, not by kind: for {Card, State} the state label is "Label2". The
        // size is read before the new label is stored, hence the + 1.
        l->setObjectName(QStringLiteral("Label%1").arg(labels_.size() + 1));
        form->addRow(captionOf(line), l);
        labels_.emplace_back(line, l);
    }
}

void MemberBlock::fill(const data::Member& m) {
    for (const auto& [line, l] : labels_) {
        switch (line) {
        case Card: l->setText(m.card); break;
        case Name: l->setText(m.name); break;
        case Type: l->setText(m.type); break;
        case State: l->setText(m.state); break;
        // A member without a valid expiry gets an empty label, which also wipes a date from an
        // earlier fill.
        case Expires: l->setText(m.expires.isValid() ? m.expires.toString("yyyy-MM-dd") : QString()); break;
        }
    }
}

// The warning is already shown when this returns nullopt, so the caller only has to stop.
std::optional<data::Member> readMemberForDialog(db::Connection& c, const QString& card) {
    auto m = data::readMember(c, card);
    if (!m) ui::Msg::warning(QStringLiteral("会员卡号不存在！"));
    return m;
}

// Hands both buttons back through the references. Only `cancel` is connected here; the caller
// connects `ok` and places the returned row in a layout.
QHBoxLayout* confirmRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(QStringLiteral("确定"), dialog);
    ok->setObjectName("BitBtn1");
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName("BitBtn2");
    ui::connectGuarded(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace velmo::members
