/*
 * Shows the operation log for a period, narrowed by operator, category and a piece of text, and
 * lets it be printed, exported and verified. run() admits the super user only, refills the pick
 * lists, queries today's entries and then shows the window modally. The query handler loads the
 * shared dataset rows_, which feeds both the grid and the printout. Period, operator and category
 * go into the SQL, while the text is a filter set on the dataset after it is opened.
 */
#include "maintenance/czrz.h"

#include "access/operators.h"
#include "data/auditlog.h"
#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"

#include <QVBoxLayout>

namespace velmo::maintenance {

namespace {
// Put first in both pick lists and compared with the operator text, so the entry and the test must
// use the same string.
const QString kAll = QStringLiteral("全部");
}

TczrzForm::TczrzForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), rows_(session.dm().mainADOC()) {
    setObjectName("czrzForm");
    setWindowTitle(kFunction);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 560);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("校验"), QStyle::SP_DialogApplyButton, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // The log keeps the names of operators deleted since: such a name is typed.
    ComboBox1->setEditable(true);
    // A name typed here serves the query alone; without NoInsert, pressing Enter would add it to
    // the list of operators.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateEdit1 = ui::periodDateEdit("DateEdit1", this);
    DateEdit2 = ui::periodDateEdit("DateEdit2", this);
    BitBtn1 = ui::queryButton(this);
    BitBtn1->setAutoDefault(true);
    DBGrid1 = ui::makeGrid("DBGrid1", &rows_, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}));
    v->addLayout(ui::periodRow(this,
                               {{QStringLiteral("操作员："), ComboBox1}, {QStringLiteral("类别："), ComboBox2},
                                {QStringLiteral("内容或对象："), Edit1}},
                               QStringLiteral("日期："), DateEdit1, DateEdit2, {BitBtn1}));
    v->addWidget(DBGrid1, 1);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TczrzForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TczrzForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TczrzForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TczrzForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

// Runs on each opening, so operators added since the last one appear. Adding 全部 to an emptied box
// also makes it the current entry, which drops the previous choice.
void TczrzForm::fillPicks() {
    ComboBox1->clear();
    ComboBox1->addItem(kAll);
    ComboBox1->addItems(access::operatorNames(session_.dm().mainADOC()));
    ComboBox2->clear();
    ComboBox2->addItem(kAll);
    for (const QString& c : data::logCategories()) ComboBox2->addItem(c);
}

// The right is checked before anything is read, so a refused operator causes no query.
void TczrzForm::run() {
    if (!session_.isSuperUser()) {
        ui::Msg::error(access::refusalText(kFunction));
        return;
    }
    fillPicks();
    Edit1->clear();
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    // Called directly, as if 查询 had been clicked, so the window opens with today's rows already in
    // the grid.
    BitBtn1Click();
    DBGrid1->setFocus();
    ui::execModal(*this);
    // The form can be run again, so the filter and the result set are dropped when the window
    // closes.
    rows_.clearFilter();
    rows_.close();
}

// The two flags choose the SQL and decide which parameters are set, so both uses must agree: a
// condition without its value, or a value without its condition, would not match the statement.
void TczrzForm::BitBtn1Click() {
    const QString who = ComboBox1->currentText().trimmed();
    // The operator box is editable, so its text is tested: empty or 全部 means no condition, and a
    // typed name counts although no list entry is selected. The category box can only be picked
    // from, so its index is enough, with 0 standing for 全部.
    const bool byOperator = !who.isEmpty() && who != kAll, byCategory = ComboBox2->currentIndex() > 0;
    rows_.close();
    rows_.clearFilter();
    rows_.setSql(data::logListSql(byOperator, byCategory));
    const DayRange range(DateEdit1->date(), DateEdit2->date());
    range.bind(rows_);
    if (byOperator) rows_.setParam("czy", who);
    if (byCategory) rows_.setParam("lb", ComboBox2->currentText());
    rows_.open();
    // Remembers the period that was really queried. The printout takes its caption from here, so
    // changing the date boxes without a new query cannot put the wrong period above the rows.
    fetched_ = range;
    // Typed text is matched as written: % _ [ mean themselves.
    const QString text = Edit1->text().trimmed();
    if (!text.isEmpty()) rows_.setContainsFilter({QStringLiteral("对象"), QStringLiteral("内容")}, text);
    ui::layoutColumns(DBGrid1, {{"编号", 60}, {"时间", 130}, {"操作员", 80}, {"电脑", 90}, {"类别", 50},
                                {"对象", 90}, {"内容", 420}});
}

// Prints from rows_ as last queried and does not read the query fields again.
void TczrzForm::SpeedButton1Click() {
    const auto col = [](auto... a) { return report::listColumn(a...); };
    report::ListReport r;
    r.name = r.title = kFunction;
    r.left = fetched_.caption();
    r.right = report::printTimeCaption() + ' ';
    r.setup = report::PageSetup::a4(report::Orientation::Landscape);
    r.columns = {col("编号", 12), col("时间", 30), col("操作员", 18), col("电脑", 18), col("类别", 10),
                 col("对象", 20), col("内容", 110)};
    // back() is 内容, the long text, which wraps within its width. A column appended after it would
    // take over the wrapping.
    r.columns.back().wrap = true;
    report::TMorvPreview::preview(report::buildListReport(rows_, r));
}

void TczrzForm::SpeedButton2Click() { ui::exportGridToCsv(DBGrid1, kFunction, this); }

// The check gets the connection and not rows_, so the period, the picks and the text typed in the
// window do not limit what is verified.
void TczrzForm::SpeedButton3Click() {
    const data::LogCheck r = data::verifyLog(session_.dm().mainADOC());
    if (r.intact) ui::Msg::exclamation(r.message());
    else ui::Msg::warning(r.message());
}

} // namespace velmo::maintenance
