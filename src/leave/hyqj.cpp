/*
 * Shows the leaves of a range of days in a grid and lets the user add, end or delete one. The rows
 * come from ADOQ_hyqj, a dataset held by the session's data module; query is the one place that
 * opens it, and it notes the range so the same list can be read again after a change. Ending and
 * deleting both start from currentLeave, which fetches the leave from the store because the grid
 * may be out of date. Leaving the window goes through closeList, which drops the filter and closes
 * the dataset.
 */
#include "leave/hyqj.h"

#include "platform/clock.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/periodrow.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace velmo::leave {

using namespace leave_text;

// The add and end dialogs are borrowed: plain pointers are kept and nothing here deletes them, so
// both must stay valid while this window is in use.
ThyqjForm::ThyqjForm(access::Session& session, ThyqjlrForm* add, ThyxjForm* end, QWidget* parent)
    : QDialog(parent), session_(session), add_(add), end_(end) {
    setObjectName("hyqjForm");
    setWindowTitle(QStringLiteral("会员请假管理"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(852, 566);

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("增加"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("销假"), QStyle::SP_DialogApplyButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}, 2);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateEdit1 = ui::periodDateEdit("DateEdit1", this);
    DateEdit2 = ui::periodDateEdit("DateEdit2", this);
    BitBtn1 = ui::queryButton(this);
    BitBtn1->setAutoDefault(true);
    auto* filter = ui::periodRow(this, {{QStringLiteral("会员卡号或姓名："), Edit1}}, QStringLiteral("开始日期："),
                                 DateEdit1, DateEdit2, {BitBtn1});
    filter->setContentsMargins(6, 4, 6, 4);
    filter->setSpacing(6);

    DBGrid1 = ui::makeGrid("DBGrid1", &session_.dm().ADOQ_hyqj, this);
    // 销假 and 删除 act on the row shown as current (删除 asks without naming it).
    ui::keepARowCurrent(DBGrid1, session_.dm().ADOQ_hyqj);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(strip);
    v->addLayout(filter);
    v->addWidget(DBGrid1, 1);

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThyqjForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyqjForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &ThyqjForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &ThyqjForm::SpeedButton4Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyqjForm::BitBtn1Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });
    ui::centreOnScreen(this);
}

// 编号 is passed apart from the columns with widths, but it has to stay in the dataset: currentLeave
// finds the stored leave by it.
void ThyqjForm::layoutGrid() {
    ui::layoutColumns(DBGrid1,
                      {{"会员卡号", 70}, {"会员姓名", 70}, {"会员类型", 70}, {"联系电话", 100}, {"请假日期", 70},
                       {"开始日期", 70}, {"结束日期", 70}, {"请假天数", 70}, {"操作员", 70}, {"备注", 136}},
                      {"编号"});
}

void ThyqjForm::query(const DayRange& range) {
    db::Dataset& list = session_.dm().ADOQ_hyqj;
    // The new dates are bound while the dataset is closed and take effect when it opens.
    list.close();
    range.bind(list);
    list.open();
    // Kept because the date boxes may be changed without pressing 查询; a reread after ending or
    // deleting then still repeats the dates of the list on screen.
    fetched_ = range;
    layoutGrid();
}

void ThyqjForm::run() {
    const QDate today = Clock::today();
    session_.dm().ADOQ_hyqj.clearFilter();
    query(DayRange(today.addDays(-30), today));
    // The boxes get the same dates as the query above, so pressing 查询 at once repeats the first
    // list. Opened on the 31st of a month, it starts on the 1st.
    DateEdit1->setDate(today.addDays(-30));
    DateEdit2->setDate(today);
    Edit1->clear();
    ui::execModal(*this);
    // Runs however the window was left, so the dataset does not stay open or filtered. After 退出 it
    // is a second call.
    closeList();
}

void ThyqjForm::BitBtn1Click() {
    db::Dataset& list = session_.dm().ADOQ_hyqj;
    list.clearFilter();
    query(DayRange(DateEdit1->date(), DateEdit2->date()));
    const QString text = Edit1->text().trimmed();
    // The dates select rows in the query; the text then narrows the opened list, matching card
    // number or name. Empty text leaves the whole period.
    if (!text.isEmpty()) list.setContainsFilter({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}, text);
    layoutGrid();
}

// Gives nullopt both when no row is current and when the leave is gone from the store, so the
// callers just stop.
std::optional<LeaveRow> ThyqjForm::currentLeave() {
    db::Dataset& list = session_.dm().ADOQ_hyqj;
    const int r = ui::currentRecord(DBGrid1, list);
    if (r < 0) return std::nullopt;
    // The stored row decides; one deleted meanwhile leaves the list.
    auto row = leaveById(session_.dm().mainADOC(), list.integer(r, "编号"));
    if (!row) query(fetched_);
    return row;
}

void ThyqjForm::SpeedButton1Click() {
    // The list reruns as this window shows it now: its dates and its name filter.
    add_->runFromList([this] { BitBtn1Click(); });
}

void ThyqjForm::SpeedButton2Click() {
    const auto row = currentLeave();
    if (!row) return;
    if (const QString no = endRefusal(*row, Clock::today()); !no.isEmpty()) {
        ui::Msg::warning(no);
        return;
    }
    if (end_->run(*row, LeaveCaller::LeaveList)) query(fetched_);
}

void ThyqjForm::SpeedButton3Click() {
    const auto row = currentLeave();
    if (!row) return;
    // Only a leave still planned as of today may be deleted. This is tested before the user is
    // asked to confirm.
    if (!row->plannedOn(Clock::today())) {
        ui::Msg::warning(kStarted);
        return;
    }
    if (!ui::confirmDelete()) return;
    const auto o = deleteLeave(session_.dm().mainADOC(), row->id);
    if (!o) ui::showRefusal(o.refusal);
    // Reread after a refusal as well, since the row shown may no longer match the store.
    query(fetched_);
}

void ThyqjForm::closeList() {
    session_.dm().ADOQ_hyqj.clearFilter();
    session_.dm().ADOQ_hyqj.close();
}

void ThyqjForm::SpeedButton4Click() {
    closeList();
    reject();
}

void ThyqjForm::closeEvent(QCloseEvent* e) {
    closeList();
    QDialog::closeEvent(e);
}

} // namespace velmo::leave
