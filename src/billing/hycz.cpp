/*
 * Lists the members' payments of a span of days in a grid, with printing, CSV export and a way
 * into the payment window. Opening the window and pressing the query button both go through
 * fetch(), which restarts the one query the grid shows. fetch() also records the span in fetched_,
 * which printing uses later. Closing the dialog drops the rows and the filter.
 */
#include "billing/hycz.h"

#include "billing/hyczreport.h"
#include "billing/payment.h"
#include "platform/clock.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"

#include <QVBoxLayout>

namespace velmo::billing {

ThyczForm::ThyczForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADOQ_hycz(session.dm().mainADOC(),
                sql::kTopUps, this),
      session_(session) {
    // A year holds about a hundred thousand payments: the first rows show at
    // once, the rest arrive while the operator looks at them.
    ADOQ_hycz.setReadInSlices(true);
    setObjectName("hyczForm");
    setWindowTitle(QStringLiteral("会员交费统计"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(852, 566);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("会员交费"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateEdit1 = ui::periodDateEdit("DateEdit1", this);
    DateEdit2 = ui::periodDateEdit("DateEdit2", this);
    BitBtn1 = ui::queryButton(this);
    BitBtn1->setAutoDefault(true);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_hycz, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton4, SpeedButton2, SpeedButton3}));
    v->addLayout(ui::periodRow(this, {{QStringLiteral("会员卡号或姓名："), Edit1}}, QStringLiteral("查询日期："),
                               DateEdit1, DateEdit2, {BitBtn1}));
    v->addWidget(DBGrid1, 1);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyczForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThyczForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyczForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &ThyczForm::SpeedButton4Click);
    ui::enterAsTab(this);
}

// Both callers run this after fetch(), once the query is open. The widths add up to 1040, more
// than the 852 the window opens with, so 备注, which begins at 740, does not fit in full until the
// window is widened.
void ThyczForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"充值日期", 120}, {"会员卡号", 80}, {"会员姓名", 80}, {"充值金额", 70},
                                {"优惠金额", 70}, {"实际存入金额", 80}, {"充值说明", 100}, {"结帐方式", 70},
                                {"操作员", 70}, {"备注", 300}});
}

// The order matters: close, set the filter, bind the dates, then open, so that the query starts
// with the new filter and the new dates together.
void ThyczForm::fetch(const DayRange& range, const QString& text) {
    ADOQ_hycz.close();
    // Set while closed, the filter applies in the one pass of the open
    // instead of another pass over a year of payments.
    if (text.isEmpty()) ADOQ_hycz.clearFilter();
    else ADOQ_hycz.setContainsFilter({"会员卡号", "会员姓名"}, text);
    range.bind(ADOQ_hycz);
    ADOQ_hycz.open();
    // Recorded last: if open() throws, fetched_ keeps the span of the last query that did open.
    fetched_ = range;
}

// The list starts with today's payments, and the boxes are then reset to say the same. Without
// that, dates and search text from an earlier showing would stand above rows they did not select.
void ThyczForm::run() {
    ui::execPrepared(*this, [this] {
        fetch(DayRange::day(Clock::today()));
        layoutGrid();
        DateEdit1->setDate(Clock::today());
        DateEdit2->setDate(Clock::today());
        Edit1->clear();
    });
}

// Qt brings accept, reject and the title bar's close button through here, so overriding this one
// method covers every ordinary way of closing the dialog.
void ThyczForm::done(int r) {
    ADOQ_hycz.clearFilter();
    ADOQ_hycz.close();
    QDialog::done(r);
}

// The search text is trimmed first: " 王 " looks for 王 in card number and name, while blanks alone
// become empty and remove the filter.
void ThyczForm::BitBtn1Click() {
    // A reversed range lists nothing rather than failing.
    fetch(DayRange(DateEdit1->date(), DateEdit2->date()), Edit1->text().trimmed());
    layoutGrid();
}

// Passes the span the rows were fetched for, not the date boxes. If May was queried and the boxes
// were then moved to June without a new query, the report still gets May.
void ThyczForm::SpeedButton1Click() { ThyczreportForm::QuickRep1Preview(ADOQ_hycz, fetched_); }

// Does nothing while no opener has been set. The callback handed over repeats the query with
// whatever the boxes hold when it is called, so a new payment shows up only if it matches them. It
// captures this window, which must still exist at that moment.
void ThyczForm::SpeedButton2Click() {
    if (!openPayment_) return;
    openPayment_([this] { BitBtn1Click(); });
}

void ThyczForm::SpeedButton4Click() { ui::exportGridToCsv(DBGrid1, QStringLiteral("会员充值统计"), this); }

} // namespace velmo::billing
