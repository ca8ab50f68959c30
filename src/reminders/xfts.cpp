/*
 * Runs a modal prompt that adds a number of days either to a previous expiry date or to today.
 * ask() stores both dates and the day count, fills the labels and opens the window. The radio
 * button handlers show the date of the selected option, and the save handler keeps that date and
 * closes with the option's number. The dates and days must be stored before a handler runs, since
 * from() reads the count from the object.
 */
#include "reminders/xfts.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmo::reminders {

namespace {
QLabel* value(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("QLabel{color:#c00000;font-weight:bold;}"));
    return l;
}
} // namespace

TxftsForm::TxftsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TxftsForm");
    setWindowTitle(QStringLiteral("续费提示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    Label8 = value("Label8", GroupBox1);
    Label9 = value("Label9", GroupBox1);
    Label10 = value("Label10", GroupBox1);
    Label11 = value("Label11", GroupBox1);
    Label12 = value("Label12", GroupBox1);
    Label13 = value("Label13", GroupBox1);
    Label14 = value("Label14", GroupBox1);
    Label14->setWordWrap(true);
    auto* g = new QGridLayout(GroupBox1);
    const char* captions[] = {"会员卡号：", "会员姓名：", "会员等级：", "到期日期：", "续费类型：", "续费金额：", "其它说明："};
    QLabel* values[] = {Label8, Label9, Label10, Label11, Label12, Label13, Label14};
    // Card and name, level and expiry side by side; the rest one a row.
    for (int i = 0; i < 7; ++i) {
        auto* c = new QLabel(QString::fromUtf8(captions[i]), GroupBox1);
        // Captions become Label1 to Label7, so the value beside Label n is Label n+7.
        c->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // For i = 3 this gives row 1, column 2, with the value in column 3. For i = 5 it gives row
        // 3, column 0, with the value spanning columns 1 to 3.
        const int row = i < 4 ? i / 2 : i - 2;
        const int col = i < 4 ? (i % 2) * 2 : 0;
        g->addWidget(c, row, col);
        g->addWidget(values[i], row, col + 1, 1, i < 4 ? 1 : 3);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Both radio buttons have the dialog as parent, which is what makes Qt treat them as one
    // exclusive pair. Under different parents both could be checked at once.
    RadioButton1 = new QRadioButton(QStringLiteral("在上一次的到期日期上累加天数"), this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("根据可用天数重新计算到期日期"), this);
    RadioButton2->setObjectName("RadioButton2");
    Label15 = new QLabel(QStringLiteral("新的到期日期是："), this);
    Label15->setObjectName("Label15");
    Label16 = value("Label16", this);
    Label17 = new QLabel(QStringLiteral("新的到期日期是："), this);
    Label17->setObjectName("Label17");
    Label18 = value("Label18", this);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them instead of
    // moving on through the controls.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(GroupBox1);
    auto option = [&](QRadioButton* r, QLabel* caption, QLabel* date) {
        root->addWidget(r);
        auto* row = new QHBoxLayout();
        row->addSpacing(24);
        row->addWidget(caption);
        row->addWidget(date);
        row->addStretch();
        root->addLayout(row);
    };
    option(RadioButton1, Label15, Label16);
    option(RadioButton2, Label17, Label18);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    setFixedSize(400, 330);

    ui::connectGuarded(RadioButton1, &QRadioButton::clicked, this, &TxftsForm::RadioButton1Click);
    ui::connectGuarded(RadioButton2, &QRadioButton::clicked, this, &TxftsForm::RadioButton2Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TxftsForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TxftsForm::BitBtn2Click);
    ui::enterAsTab(this);
}

// An invalid base gives an invalid date, whose text is empty, so the label stays blank.
QDate TxftsForm::from(const QDate& base) const {
    if (!base.isValid()) return {};
    return base.addDays(days_);
}

TxftsForm::Choice TxftsForm::ask(const Info& info, const QDate& oldExpiry, qint64 days, const QDate& today) {
    oldExpiry_ = oldExpiry;
    today_ = today;
    days_ = days;
    // Clears the date of an earlier run, as the same dialog object can be asked again.
    chosen_ = QDate();
    Label8->setText(info.card);
    Label9->setText(info.name);
    Label10->setText(info.oldType);
    Label11->setText(info.oldExpiry);
    Label12->setText(info.newType);
    Label13->setText(info.amount);
    Label14->setText(info.note);
    RadioButton1->setChecked(true);
    // setChecked() does not emit clicked, so the handler is called by hand to show the first date.
    RadioButton1Click();
    BitBtn1->setFocus();
    const int r = ui::execModal(*this);
    // reject() ends with 0, which is Cancelled. Any result other than the two options is treated
    // the same way and leaves no date.
    if (r != int(Choice::Accumulate) && r != int(Choice::Recompute)) {
        chosen_ = QDate();
        return Choice::Cancelled;
    }
    return Choice(r);
}

// Only the selected option shows a date; the other label is emptied.
void TxftsForm::RadioButton1Click() {
    Label16->setText(from(oldExpiry_).toString("yyyy-MM-dd"));
    Label18->clear();
}

void TxftsForm::RadioButton2Click() {
    Label16->clear();
    Label18->setText(from(today_).toString("yyyy-MM-dd"));
}

void TxftsForm::BitBtn1Click() {
    const bool first = RadioButton1->isChecked();
    // Computed again from the stored dates, not read from the label. With 30 days, an old expiry
    // of 2024-03-01 gives 2024-03-31, and today = 2024-03-10 gives 2024-04-09.
    chosen_ = from(first ? oldExpiry_ : today_);
    done(int(first ? Choice::Accumulate : Choice::Recompute));
}

} // namespace velmo::reminders
