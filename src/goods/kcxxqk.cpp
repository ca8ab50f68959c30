/*
 * Shows one product's stock movements over a period beneath its basic details. The caller supplies
 * code, name, unit and stock as finished texts, and only the movements are queried here. prepare()
 * stores the code, sets the dates and runs the first query through the same method as the 查询
 * button, so both follow one path. done() closes the movements when the window ends.
 */
#include "goods/kcxxqk.h"
#include "platform/ui/dateedit.h"

#include "goods/goodsreports.h"
#include "goods/stockqueries.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::goods {

TkcxxqkForm::TkcxxqkForm(db::Connection& c, QWidget* parent) : QDialog(parent), ADOQ_kcmx(c, sql::kMovements, this) {
    setObjectName("kcxxqkForm");
    setWindowTitle(QStringLiteral("库存详细情况"));
    // Wide enough for the seven columns and a scroll bar: 操作员 is never out of sight.
    setFixedSize(660, 440);
    ui::setFixedDialogFlags(this);
    showQuantities(ADOQ_kcmx, {"数量", "折扣率"});
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* g = new QGridLayout(info);
    const char* captions[] = {"商品编号：", "商品名称：", "商品单位：", "库存数量："};
    // Pointers to the label members, in the same order as the captions, so the loop can create
    // each label and store it in its member. The two arrays must stay aligned.
    QLabel** values[] = {&Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        // Fills two pairs per row: i = 2 gives row 1, columns 0 and 1, for Label7; i = 3 gives row
        // 1, columns 2 and 3, for Label8.
        g->addWidget(new QLabel(QString::fromUtf8(captions[i]), info), i / 2, (i % 2) * 2);
        *values[i] = new QLabel(info);
        (*values[i])->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        (*values[i])->setStyleSheet("color: blue;");
        g->addWidget(*values[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* list = new QGroupBox(QStringLiteral("商品库存明细"), this);
    DateTimePicker1 = ui::dateBox("DateTimePicker1", list);
    DateTimePicker2 = ui::dateBox("DateTimePicker2", list);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), list);
    BitBtn1->setObjectName("BitBtn1");
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_kcmx, list);
    auto* lv = new QVBoxLayout(list);
    lv->addLayout(ui::periodRow(list, {}, QStringLiteral("查询日期："), DateTimePicker1, DateTimePicker2, {BitBtn1}));
    lv->addWidget(DBGrid1, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addWidget(list, 1);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TkcxxqkForm::BitBtn1Click);
}

// The stock text is shown as passed and is not read again, so it stays the same when another
// period is queried.
void TkcxxqkForm::prepare(const QString& code, const QString& name, const QString& unit, const QString& stock) {
    code_ = code;
    Label5->setText(code);
    Label6->setText(name);
    Label7->setText(unit);
    Label8->setText(stock);
    const QDate today = Clock::today();
    // The period starts on the first of the current month: opened on 17 May it covers 1 to 17 May,
    // and on 1 May just that day.
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    // Comes last because the query reads code_ and both pickers.
    BitBtn1Click();
}

void TkcxxqkForm::run(const QString& code, const QString& name, const QString& unit, const QString& stock) {
    prepare(code, name, unit, stock);
    ui::execModal(*this);
}

void TkcxxqkForm::BitBtn1Click() {
    const DayRange range(DateTimePicker1->date(), DateTimePicker2->date());
    // The dataset is closed before its parameters change. The product code and the range must both
    // be set before open(), which runs the query with them.
    ADOQ_kcmx.close();
    ADOQ_kcmx.setParam("spbh", code_);
    range.bind(ADOQ_kcmx);
    ADOQ_kcmx.open();
    // Updated only once the query has opened, so it names the period of the rows in the grid, even
    // if the pickers are moved later.
    fetched_ = range;
    ui::layoutColumns(DBGrid1, {{"日期", 80}, {"状态说明", 110}, {"单价", 70}, {"数量", 70}, {"折扣率", 70},
                                {"总金额", 80}, {"操作员", 80}});
}

// Reached however the window is closed. The parent keeps this dialog for reuse, so the rows are
// released here and not left until it is destroyed.
void TkcxxqkForm::done(int r) {
    ADOQ_kcmx.close();
    QDialog::done(r);
}

} // namespace velmo::goods
