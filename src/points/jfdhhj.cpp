/*
 * Turns points into days of membership through a modal dialog that previews the days and the new
 * end date as points are typed, then appends the exchange to the basket. run loads the available
 * points, start date and rate into members shared by the handlers and waits until the dialog
 * closes. The preview and the confirmation use the same rate and start date, and added_ carries
 * the confirmed points back to run.
 */
#include "points/jfdhhj.h"

#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmo::points {

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // The left button must be let go inside the label, so pressing and then dragging off it
    // cancels the click, as with a button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

TjfdhhjForm::TjfdhhjForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("jfdhhjForm");
    setWindowTitle(QStringLiteral("积分兑换会籍"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(482, 204);
    Label2 = new QLabel(this);
    Label4 = new QLabel(this);
    Label7 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label4->setObjectName("Label4");
    Label7->setObjectName("Label7");
    for (QLabel* l : {Label2, Label4, Label7}) l->setStyleSheet("color: rgb(200,0,0); font-weight: bold;");
    Edit1 = new ui::CountEdit(this);
    Edit1->setObjectName("Edit1");
    Label6 = new LinkLabel(QStringLiteral("点击这里设置"), this);
    Label6->setObjectName("Label6");
    Label6->setStyleSheet("color: rgb(0,0,255); text-decoration: underline;");
    Label6->setCursor(Qt::PointingHandCursor);
    auto* hint = new QLabel(QStringLiteral("提示：会员可根据兑换比率用积分来兑换会籍，换取的会籍会自动\n"
                                           "加到截止日期上。兑换比率可以在系统设置中设置。"),
                            this);
    auto* g = new QGridLayout();
    g->addWidget(new QLabel(QStringLiteral("可用积分："), this), 0, 0);
    g->addWidget(Label2, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("兑换比率："), this), 0, 2);
    g->addWidget(Label4, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("兑换积分："), this), 1, 0);
    g->addWidget(Edit1, 1, 1);
    g->addWidget(Label7, 2, 0, 1, 4);
    Edit1->setFixedWidth(120);
    auto* h = new QHBoxLayout();
    h->addWidget(hint);
    h->addWidget(Label6, 0, Qt::AlignBottom);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1->setDefault(true);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(h);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    connect(Edit1, &QLineEdit::textChanged, this, &TjfdhhjForm::Edit1Change);
    ui::connectGuarded(Label6, &LinkLabel::clicked, this, &TjfdhhjForm::Label6Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TjfdhhjForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TjfdhhjForm::setRate(const Rate& r) {
    rate_ = r;
    Label4->setText(rateText(r));
    // Called directly because a new rate leaves the text of Edit1 alone, so no textChanged would
    // refresh the result.
    Edit1Change();
}

std::optional<qint64> TjfdhhjForm::run(qint64 available, const QDate& base, const Rate& rate) {
    // These are set before Edit1 is cleared, since clearing can fire Edit1Change, which reads
    // base_. Emptying added_ keeps a cancelled dialog from returning the points of an earlier run.
    available_ = available;
    base_ = base;
    added_.reset();
    Label2->setText(QString::number(available) + QStringLiteral("分"));
    Edit1->clear();
    setRate(rate);
    Edit1->setFocus();
    ui::execModal(*this);
    return added_;
}

void TjfdhhjForm::Edit1Change() {
    // Text that is not valid counts as 0 points in the preview.
    const qint64 points = Edit1->isValid() ? Edit1->value() : 0;
    const auto days = daysFor(points, rate_);
    const auto end = days ? checked::addDays(base_, *days) : std::nullopt;
    // Past the last date or beyond 64 bits: no made-up figure.
    Label7->setText(end ? membershipRemark(*days, *end) : QString());
}

void TjfdhhjForm::Label6Click() {
    if (!opener_) return;
    // Nothing returned leaves the old rate in force; a new one reworks the preview for the points
    // already typed.
    if (const auto r = opener_()) setRate(*r);
}

void TjfdhhjForm::BitBtn1Click() {
    // A blank box becomes 0, so that the check and the quote judge a number.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText("0");
    if (!Edit1->check()) return;
    // Unlike the preview, the quote also takes available_ into account. A refusal keeps the dialog
    // open for another amount.
    const auto q = quoteMembership(Edit1->value(), available_, rate_, base_);
    if (!q) {
        ui::showRefusal(q.refusal);
        Edit1->setFocus();
        return;
    }
    // The quantity is 1 and the line carries all the points: 500 points make one line of 500, not
    // 500 units.
    appendLine(c_, BasketLine{0, exchange_text::kMembershipCode, exchange_text::kMembershipName, 1, Edit1->value(),
                              q->remark});
    // Set after appendLine, so an append that throws leaves run with nothing to report.
    added_ = Edit1->value();
    accept();
}

} // namespace velmo::points
