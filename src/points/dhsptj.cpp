#include "points/dhsptj.h"

#include "platform/clock.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "points/dhsptjreport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::points {

TdhsptjForm::TdhsptjForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("dhsptjForm");
    setWindowTitle(QStringLiteral("兑换商品统计"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(772, 526);
    auto tool = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    SpeedButton1 = tool("SpeedButton1", "打印");
    SpeedButton2 = tool("SpeedButton2", "导出");
    SpeedButton3 = tool("SpeedButton3", "退出");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DateEdit1 = new QDateEdit(this);
    DateEdit2 = new QDateEdit(this);
    DateEdit1->setObjectName("DateEdit1");
    DateEdit2->setObjectName("DateEdit2");
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        d->setDisplayFormat("yyyy-MM-dd");
        d->setCalendarPopup(true);
    }
    BitBtn1 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn1->setObjectName("BitBtn1");
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    ui::setupGrid(DBGrid1);
    DBGrid1->setModel(&session.dm().ADOQ_dhsptj);

    auto* tools = new QHBoxLayout();
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) tools->addWidget(b);
    tools->addStretch();
    auto* filter = new QHBoxLayout();
    filter->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), this));
    filter->addWidget(Edit1);
    filter->addWidget(new QLabel(QStringLiteral("统计日期："), this));
    filter->addWidget(DateEdit1);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(DateEdit2);
    filter->addWidget(BitBtn1);
    filter->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(tools);
    v->addLayout(filter);
    v->addWidget(DBGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TdhsptjForm::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

void TdhsptjForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"会员卡号", 70}, {"会员姓名", 70}, {"会员积分", 70}, {"商品编号", 70},
                                {"商品名称", 100}, {"兑换日期", 70}, {"数量", 70}, {"兑换积分", 70}, {"备注", 128}},
                      {"编号"});
}

void TdhsptjForm::fetch(const DayRange& range) {
    db::Dataset& ds = session_.dm().ADOQ_dhsptj;
    ds.close();
    range.bind(ds);
    ds.open();
    fetched_ = range;
}

void TdhsptjForm::run() {
    session_.dm().ADOQ_dhsptj.clearFilter();
    fetch(DayRange::day(Clock::today()));
    layoutGrid();
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    Edit1->clear();
    ui::execModal(*this);
    session_.dm().ADOQ_dhsptj.clearFilter();
    session_.dm().ADOQ_dhsptj.close();
}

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
