/*
 * Lists the exchanges of a range of days in a grid, with printing and CSV export. run opens on
 * today, and the query button fetches the chosen days and then filters those rows by card or name.
 * Both go through fetch, which keeps the range in fetched_, so a printout names the period that
 * was queried even if the date fields have been changed since.
 */
#include "points/dhsptj.h"

#include "platform/clock.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/toolstrip.h"
#include "points/dhsptjreport.h"

#include <QVBoxLayout>

namespace velmo::points {

TdhsptjForm::TdhsptjForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("dhsptjForm");
    setWindowTitle(QStringLiteral("兑换商品统计"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(772, 526);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateEdit1 = ui::periodDateEdit("DateEdit1", this);
    DateEdit2 = ui::periodDateEdit("DateEdit2", this);
    BitBtn1 = ui::queryButton(this);
    BitBtn1->setAutoDefault(true);
    DBGrid1 = ui::makeGrid("DBGrid1", &session.dm().ADOQ_dhsptj, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3}));
    v->addLayout(ui::periodRow(this, {{QStringLiteral("会员卡号或姓名："), Edit1}}, QStringLiteral("统计日期："),
                               DateEdit1, DateEdit2, {BitBtn1}));
    v->addWidget(DBGrid1, 1);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TdhsptjForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton2Click);
    // Ends the modal loop, after which run clears the filter and closes the dataset.
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

void TdhsptjForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"会员卡号", 70}, {"会员姓名", 70}, {"会员积分", 70}, {"商品编号", 70},
                                {"商品名称", 100}, {"兑换日期", 70}, {"数量", 70}, {"兑换积分", 70}, {"备注", 128}},
                      {"编号"});
}

// Closes the dataset first, so that the newly bound range is used when it opens. The range is
// remembered last, once open has returned without an exception.
void TdhsptjForm::fetch(const DayRange& range) {
    db::Dataset& ds = session_.dm().ADOQ_dhsptj;
    ds.close();
    range.bind(ds);
    ds.open();
    fetched_ = range;
}

void TdhsptjForm::run() {
    // The dataset is shared through the session, so a filter still set on it would hide some of
    // today's rows.
    session_.dm().ADOQ_dhsptj.clearFilter();
    fetch(DayRange::day(Clock::today()));
    layoutGrid();
    // Matches the fields to the range just fetched. Changing a date here does not query; the
    // button does.
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    Edit1->clear();
    ui::execModal(*this);
    session_.dm().ADOQ_dhsptj.clearFilter();
    session_.dm().ADOQ_dhsptj.close();
}

// Drops the old filter before fetching, so an empty search field shows the whole period. Otherwise
// the trimmed text has to occur in the card or the name: " 100 " finds card 21005.
void TdhsptjForm::BitBtn1Click() {
    db::Dataset& ds = session_.dm().ADOQ_dhsptj;
    ds.clearFilter();
    fetch(DayRange(DateEdit1->date(), DateEdit2->date()));
    const QString text = Edit1->text().trimmed();
    if (!text.isEmpty()) ds.setContainsFilter({"会员卡号", "会员姓名"}, text);
    layoutGrid();
}

void TdhsptjForm::SpeedButton1Click() {
    TdhsptjreportForm::QuickRep1Preview(session_.dm().ADOQ_dhsptj, fetched_);
}

void TdhsptjForm::SpeedButton2Click() { ui::exportGridToCsv(DBGrid1, QStringLiteral("兑换商品统计"), this); }

} // namespace velmo::points
