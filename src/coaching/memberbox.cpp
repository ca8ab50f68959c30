/*
 * Builds the member information group and fills it from the database for a given card. The
 * constructor only creates and arranges the widgets; show() has to be called to put a member into
 * them and may be called again for another card. The widgets belong to the group box and that to
 * the parent, so Qt deletes them, not this struct.
 */
#include "coaching/memberbox.h"

#include "coaching/packages.h"
#include "data/member.h"
#include "platform/clock.h"
#include "platform/ui/dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace velmo::coaching {

MemberBox::MemberBox(QWidget* parent, const char* searchName) {
    box = new QGroupBox(QStringLiteral("会员信息"), parent);
    box->setObjectName("GroupBox1");
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName("Edit1");
    Edit1->setEnabled(false);
    search = ui::searchButton(searchName, QStringLiteral("请点击按钮查询会员"), box);
    Label12 = ui::valueLabel("Label12", box);
    Label13 = ui::valueLabel("Label13", box);
    Label14 = ui::valueLabel("Label14", box);
    Label15 = ui::valueLabel("Label15", box);
    Label16 = ui::valueLabel("Label16", box);
    auto* cardRow = new QHBoxLayout();
    cardRow->addWidget(Edit1);
    cardRow->addWidget(search);
    auto* g = new QGridLayout(box);
    ui::captionGrid(g, box, 2,
                    {{QStringLiteral("会员卡号："), cardRow}, {QStringLiteral("会员姓名："), Label12},
                     {QStringLiteral("会员类型："), Label13}, {QStringLiteral("到期日期："), Label14},
                     {QStringLiteral("私教次数："), Label15}, {QStringLiteral("会员状态："), Label16}});
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

// Every label is written on every call, so nothing of the previous member remains when the new
// card is empty or unknown.
void MemberBox::show(db::Connection& c, const QString& card) {
    Edit1->setText(card);
    const auto m = card.isEmpty() ? std::nullopt : data::readMember(c, card);
    Label12->setText(m ? m->name : QString());
    Label13->setText(m ? m->type : QString());
    // Summed from the packages rather than read from the member record: packages with 3 and 7
    // lessons left show 10次. An empty card skips the query.
    Label14->setText(m && m->hasExpiry() ? Clock::dateText(m->expires) : QString());
    Label15->setText(QString::number(card.isEmpty() ? 0 : lessonsLeft(c, card)) + QStringLiteral("次"));
    Label16->setText(m ? m->state : QString());
}

} // namespace velmo::coaching
