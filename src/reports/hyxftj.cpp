/*
 * A dialog with a single list of sale lines, limited to a period and searchable by card number or
 * name. Opening it, the query button and Enter in the search box lead to fetch(), the one place
 * where the dataset is opened. fetch() also keeps the period it used, and the printed list takes
 * its caption from there and not from the pickers. Closing the dialog drops the filter and the
 * rows, so prepare() has to fill the list again at the next showing.
 */
#include "reports/hyxftj.h"

#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/quantity.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"
#include "reports/statreports.h"
#include "reports/visits.h"

#include <QVBoxLayout>

namespace velmo::reports {

ThyxftjForm::ThyxftjForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADOQ_hyxftj(session.dm().mainADOC(), sql::kConsumption, this) {
    // A year holds hundreds of thousands of lines: the first show at once, the rest follow.
    ADOQ_hyxftj.setReadInSlices(true);
    setObjectName("hyxftjForm");
    setWindowTitle(QStringLiteral("会员消费统计"));
    resize(1020, 520);
    // The printed list formats these two fields through Quantity as well. A change here needs the
    // same change in ThyxftjreportForm, or screen and paper will differ.
    for (const char* f : {"数量", "折扣率"})
        ADOQ_hyxftj.setFormatter(f, [](const QVariant& v) { return Quantity::fromStored(v).toString(); });
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateTimePicker1 = ui::periodDateEdit("DateTimePicker1", this);
    DateTimePicker2 = ui::periodDateEdit("DateTimePicker2", this);
    BitBtn1 = ui::queryButton(this);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_hyxftj, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3});
    auto* search = ui::periodRow(this, {{QStringLiteral("会员卡号或姓名："), Edit1}}, QStringLiteral("查询日期："),
                                 DateTimePicker1, DateTimePicker2, {BitBtn1});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(strip);
    v->addLayout(search);
    v->addWidget(DBGrid1, 1);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyxftjForm::BitBtn1Click);
    // Enter in the search box runs 查询.
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &ThyxftjForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton2Click);
    // Leads through done(), which closes the list.
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ime::targets(this, {"Edit1"});
}

void ThyxftjForm::fetch(const DayRange& range) {
    ADOQ_hyxftj.close();
    // Set before the read, so the lines arriving later are searched as they come.
    const QString text = Edit1->text().trimmed();
    // Without this an emptied box would leave the previous search in force.
    if (text.isEmpty()) ADOQ_hyxftj.clearFilter();
    else ADOQ_hyxftj.setContainsFilter({"会员卡号", "会员姓名"}, text);
    // The period must be bound while the list is closed, before open() runs the statement.
    range.bind(ADOQ_hyxftj);
    ADOQ_hyxftj.open();
    // Set only once open() has returned, so a failed read does not change the period kept for the
    // printout.
    fetched_ = range;
    // The grid has fourteen columns; the printed list has the same ones except 服务员工.
    ui::layoutColumns(DBGrid1, {{"消费日期", 120}, {"会员卡号", 70}, {"会员姓名", 70}, {"商品编号", 70},
                                {"商品名称", 90}, {"单位", 60}, {"单价", 60}, {"数量", 60}, {"折扣率", 60},
                                {"总金额", 70}, {"服务员工", 70}, {"操作员", 70}, {"付款方式", 70}, {"备注", 120}});
}

void ThyxftjForm::prepare() {
    const QDate today = Clock::today();
    // On the 20th this gives the 1st to the 20th, on the 1st a single day.
    const QDate first(today.year(), today.month(), 1);
    DateTimePicker1->setDate(first);
    DateTimePicker2->setDate(today);
    // Must come before fetch(), which reads the search from this box.
    Edit1->clear();
    fetch(DayRange(first, today));
}

void ThyxftjForm::run() {
    // prepare() is handed over as a callback, so execPrepared decides when it runs.
    ui::execPrepared(*this, [this] { prepare(); });
}

// Virtual in QDialog, so it is reached however the dialog ends, with the list closed before the
// base class finishes.
void ThyxftjForm::done(int r) {
    ADOQ_hyxftj.clearFilter();
    ADOQ_hyxftj.close();
    QDialog::done(r);
}

void ThyxftjForm::BitBtn1Click() {
    fetch(DayRange(DateTimePicker1->date(), DateTimePicker2->date()));
}

// There is no check for an empty list: a document is built in any case, and the print button
// previews it.
report::ReportDocument ThyxftjForm::report() const {
    return ThyxftjreportForm::build(ADOQ_hyxftj, fetched_, Clock::nowText());
}

void ThyxftjForm::SpeedButton1Click() { report::TMorvPreview::preview(report()); }

// Exports from the grid, whose columns fetch() has laid out, and not from the printed list with
// its shorter set.
void ThyxftjForm::SpeedButton2Click() { ui::exportGridToCsv(DBGrid1, QStringLiteral("会员消费统计"), this); }

} // namespace velmo::reports
