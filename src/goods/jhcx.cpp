/*
 * Queries goods bought or sold over a period and shows them as a detail list and a summary on two
 * tabs. fetch() loads both datasets for the same range and remembers it in fetched_; the product
 * search then filters the loaded rows. Printing and export look at the current tab to pick the
 * dataset or grid, and the report takes its period from fetched_. run() prepares the window before
 * it is shown, and done() closes the datasets when it ends. The kind given at construction selects
 * the queries, captions and report layouts, so the purchase and sales windows differ only in that
 * argument.
 */
#include "goods/jhcx.h"

#include "goods/goodsreports.h"
#include "goods/stockqueries.h"
#include "goods/xfcx.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"

#include <QVBoxLayout>

namespace velmo::goods {

PeriodGoodsForm::PeriodGoodsForm(access::Session& session, Kind kind, QWidget* parent)
    : QDialog(parent),
      detail(session.dm().mainADOC(), kind == Kind::Purchases ? sql::kPurchaseDetail : sql::kSalesDetail, this),
      summary(session.dm().mainADOC(), kind == Kind::Purchases ? sql::kPurchaseSummary : sql::kSalesSummary, this),
      session_(session), kind_(kind) {
    const bool buy = kind == Kind::Purchases;
    setObjectName(buy ? "jhcxForm" : "xfcxForm");
    setWindowTitle(buy ? QStringLiteral("商品采购查询") : QStringLiteral("商品销售查询"));
    setFixedSize(820, 500);
    ui::setFixedDialogFlags(this);
    showQuantities(detail, {"数量", "折扣率"});
    // The summary has one of these columns or the other, depending on the kind, so both names are
    // given for either.
    showQuantities(summary, {"进货数量", "销售数量"});
    // Sums of whole cents come back as integers; the summary shows them as money.
    summary.setFieldKind("总金额", db::FieldKind::Money);

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateTimePicker1 = ui::periodDateEdit("DateTimePicker1", this);
    DateTimePicker2 = ui::periodDateEdit("DateTimePicker2", this);
    BitBtn1 = ui::queryButton(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    DBGrid1 = ui::makeGrid("DBGrid1", &detail, nullptr);
    DBGrid2 = ui::makeGrid("DBGrid2", &summary, nullptr);
    PageControl1->addTab(DBGrid1, buy ? QStringLiteral("商品采购明细") : QStringLiteral("商品销售明细"));
    PageControl1->addTab(DBGrid2, buy ? QStringLiteral("商品采购汇总") : QStringLiteral("商品销售汇总"));
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3});
    auto* search = ui::periodRow(this, {{QStringLiteral("商品编号或名称："), Edit1}}, QStringLiteral("查询日期："),
                                 DateTimePicker1, DateTimePicker2, {BitBtn1});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(strip);
    v->addLayout(search);
    v->addWidget(PageControl1, 1);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &PeriodGoodsForm::BitBtn1Click);
    // Enter in the search box runs 查询.
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &PeriodGoodsForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &PeriodGoodsForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &PeriodGoodsForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ime::targets(this, {"Edit1"});
}

// The subclasses only fix the kind; all behaviour stays in the base class.
TjhcxForm::TjhcxForm(access::Session& session, QWidget* parent) : PeriodGoodsForm(session, Kind::Purchases, parent) {}
TxfcxForm::TxfcxForm(access::Session& session, QWidget* parent) : PeriodGoodsForm(session, Kind::Sales, parent) {}

// Loads both tabs for `range` and leaves the filters to the caller: prepare() clears them
// beforehand, BitBtn1Click() sets them afterwards.
void PeriodGoodsForm::fetch(const DayRange& range) {
    // The text of the sales summary query depends on the range, so it can change from one fetch to
    // the next. It is replaced before the loop, so that the binding and opening below apply to the
    // new text, and is left alone when the range gives the same SQL.
    if (kind_ == Kind::Sales && summary.sql() != sql::salesSummaryFor(range)) summary.setSql(sql::salesSummaryFor(range));
    for (db::Dataset* d : {&detail, &summary}) {
        // The range is bound while the dataset is closed, because the parameters have to be in
        // place when open() runs the query. Both datasets get the same range, which keeps the
        // summary in step with the detail list.
        d->close();
        range.bind(*d);
        d->open();
    }
    // Recorded only after both datasets have opened, so an exception from either leaves the
    // earlier period in place.
    fetched_ = range;
    // The columns are laid out again after each fetch, once the result is open. The date column
    // has a different name for each kind.
    if (kind_ == Kind::Purchases)
        ui::layoutColumns(DBGrid1, {{"日期", 80}, {"商品编号", 80}, {"商品名称", 106}, {"单位", 70}, {"单价", 70},
                                    {"数量", 70}, {"折扣率", 70}, {"总金额", 80}, {"操作员", 80}});
    else
        ui::layoutColumns(DBGrid1, {{"消费日期", 120}, {"商品编号", 75}, {"商品名称", 101}, {"单位", 65}, {"单价", 65},
                                    {"数量", 65}, {"折扣率", 65}, {"总金额", 75}, {"操作员", 75}});
    ui::layoutColumns(DBGrid2, {{"商品编号", 130}, {"商品名称", 190}, {"单位", 130},
                                {kind_ == Kind::Purchases ? "进货数量" : "销售数量", 130}, {"总金额", 130}});
}

void PeriodGoodsForm::prepare() {
    const QDate today = Clock::today();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    Edit1->clear();
    detail.clearFilter();
    summary.clearFilter();
    // The window opens with today's rows already loaded, for a range of one day that matches both
    // pickers.
    fetch(DayRange::day(today));
    PageControl1->setCurrentIndex(0);
}

void PeriodGoodsForm::run() { ui::execPrepared(*this, [this] { prepare(); }); }

// Accepting, rejecting and closing the window all end in QDialog::done, so the cleanup here covers
// each way out. The next run() loads the rows again through prepare().
void PeriodGoodsForm::done(int r) {
    detail.clearFilter();
    summary.clearFilter();
    detail.close();
    summary.close();
    QDialog::done(r);
}

void PeriodGoodsForm::BitBtn1Click() {
    // Each search reads the database again, even if only the text has changed.
    fetch(DayRange(DateTimePicker1->date(), DateTimePicker2->date()));
    const QString text = Edit1->text().trimmed();
    for (db::Dataset* d : {&detail, &summary}) {
        if (text.isEmpty()) d->clearFilter();
        else d->setContainsFilter({"商品编号", "商品名称"}, text);
    }
}

// Uses fetched_ and not the pickers: if rows were loaded for 1 to 7 March and the end date is then
// moved to 31 March without pressing 查询, the report still says 1 to 7 March, which is what its
// rows cover.
report::ReportDocument PeriodGoodsForm::report() const {
    const QString now = Clock::nowText();
    const bool onDetail = PageControl1->currentIndex() == 0;
    if (kind_ == Kind::Purchases)
        return onDetail ? TspcgmxreportForm::build(detail, fetched_, now) : TspcghzreportForm::build(summary, fetched_, now);
    return onDetail ? TspxsmxreportForm::build(detail, fetched_, now) : TspxshzreportForm::build(summary, fetched_, now);
}

void PeriodGoodsForm::SpeedButton1Click() { report::TMorvPreview::preview(report()); }

void PeriodGoodsForm::SpeedButton2Click() {
    const bool onDetail = PageControl1->currentIndex() == 0;
    // The tab's caption goes along as the export's name, so it follows both the kind and the tab
    // shown.
    ui::exportGridToCsv(onDetail ? DBGrid1 : DBGrid2, PageControl1->tabText(PageControl1->currentIndex()), this);
}

} // namespace velmo::goods
