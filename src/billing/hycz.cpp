#include "billing/hycz.h"

#include "billing/hyczreport.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::billing {

ThyczForm::ThyczForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADOQ_hycz(session.dm().mainADOC(),
                "select * from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 order by [充值日期] DESC", this),
      session_(session) {
    setObjectName("hyczForm");
    setWindowTitle(QStringLiteral("会员交费统计"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(852, 566);
    auto tool = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    SpeedButton1 = tool("SpeedButton1", "打印");
    SpeedButton4 = tool("SpeedButton4", "导出");
    SpeedButton2 = tool("SpeedButton2", "会员交费");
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
    DBGrid1->setModel(&ADOQ_hycz);

    auto* tools = new QHBoxLayout();
    for (QToolButton* b : {SpeedButton1, SpeedButton4, SpeedButton2, SpeedButton3}) tools->addWidget(b);
    tools->addStretch();
    auto* filter = new QHBoxLayout();
    filter->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), this));
    filter->addWidget(Edit1);
    filter->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    filter->addWidget(DateEdit1);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(DateEdit2);
    filter->addWidget(BitBtn1);
    filter->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(tools);
    v->addLayout(filter);
    v->addWidget(DBGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &ThyczForm::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &ThyczForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ThyczForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton4, &QToolButton::clicked, this, &ThyczForm::SpeedButton4Click);
    ui::enterAsTab(this);
}

void ThyczForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"充值日期", 120}, {"会员卡号", 80}, {"会员姓名", 80}, {"充值金额", 70},
                                {"优惠金额", 70}, {"实际存入金额", 80}, {"充值说明", 100}, {"结帐方式", 70},
                                {"操作员", 70}, {"备注", 300}});
}

void ThyczForm::fetch(const DayRange& range, const QString& text) {
    ADOQ_hycz.close();
    // Set while closed, the filter applies in the one pass of the open
    // instead of another pass over a year of payments.
    if (text.isEmpty()) ADOQ_hycz.clearFilter();
    else ADOQ_hycz.setContainsFilter({"会员卡号", "会员姓名"}, text);
    range.bind(ADOQ_hycz);
    ADOQ_hycz.open();
    fetched_ = range;
}

void ThyczForm::run() {
    try {
        fetch(DayRange::day(Clock::today()));
    } catch (const db::DbError& e) {
        ui::Msg::error(e.text());
        return;
    }
    layoutGrid();
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    Edit1->clear();
    ui::execModal(*this);
}

void ThyczForm::done(int r) {
    ADOQ_hycz.clearFilter();
    ADOQ_hycz.close();
    QDialog::done(r);
}

void ThyczForm::BitBtn1Click() {
    try {
        // A reversed range lists nothing rather than failing.
        fetch(DayRange(DateEdit1->date(), DateEdit2->date()), Edit1->text().trimmed());
    } catch (const db::DbError& e) {
        ui::Msg::error(e.text());
    }
    layoutGrid();
}

void ThyczForm::SpeedButton1Click() { ThyczreportForm::QuickRep1Preview(ADOQ_hycz, fetched_); }

void ThyczForm::SpeedButton2Click() {
    if (!openPayment_) return;
    openPayment_([this] { BitBtn1Click(); });
}

void ThyczForm::SpeedButton4Click() { ui::exportGridToCsv(DBGrid1, QStringLiteral("会员充值统计"), this); }

} // namespace velmo::billing
