/*
 * Shows the day's reminders in four tabs, one for each kind, while a picture blinks beside them.
 * run gathers the lists into four datasets of the session's data module, shows the window modally,
 * then stops the timer and closes the datasets. One index from 0 to 3 links title, dataset, grid
 * and tab throughout. BitBtn3Click hands the numbers of the front tab to the callback given at
 * construction, and BitBtn1Click stores the switch for the daily window.
 */
#include "reminders/mrtx.h"

#include "data/settingrows.h"
#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "reminders/dailyreminders.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmo::reminders {

namespace {
// Tab titles, in the same order as the datasets in tabDataset and in the list run passes on;
// reordering one means reordering all three.
const char* kTypes[4] = {"会员到期提醒", "衣柜到期提醒", "会员生日提醒", "事件提醒"};

// `i` must be 0 to 3. The dataset belongs to the data module, not to this window.
db::Dataset& tabDataset(data::TqelvoDMForm& dm, int i) {
    db::Dataset* d[4] = {&dm.ADODS_mrtx1, &dm.ADODS_mrtx2, &dm.ADODS_mrtx3, &dm.ADODS_mrtx4};
    return *d[i];
}

QPixmap bell() {
    QPixmap p(72, 72);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(230, 40, 40));
    g.setPen(Qt::NoPen);
    // The 64-pixel circle leaves a margin of 4 on each side of the 72-pixel picture.
    g.drawEllipse(4, 4, 64, 64);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(22);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("提醒"));
    return p;
}
} // namespace

TmrtxForm::TmrtxForm(access::Session& session, SendTo sendTo, QWidget* parent)
    : QDialog(parent), session_(session), sendTo_(std::move(sendTo)) {
    setObjectName("mrtxForm");
    setWindowTitle(QStringLiteral("每日提醒"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(bell());
    Image1->setFixedSize(72, 72);
    QSizePolicy keep = Image1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);   // blinking must not move the tabs
    // sizePolicy() returns a copy, so the changed policy has to be set back.
    Image1->setSizePolicy(keep);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Visible for 600 ms and hidden for 600 ms: one full blink takes 1.2 seconds.
    Timer1->setInterval(600);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    for (int i = 0; i < 4; ++i) {
        auto* g = new QTableView();
        g->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        ui::setupGrid(g);
        g->setModel(&tabDataset(session.dm(), i));
        grids[i] = g;
        PageControl1->addTab(g, QString::fromUtf8(kTypes[i]));
    }
    CheckBox1 = new QCheckBox(QStringLiteral("软件启动显示提醒窗口"), this);
    CheckBox1->setObjectName("CheckBox1");
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("短信"), this);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("关闭"), this);
    auto* left = new QVBoxLayout();
    left->addWidget(Image1);
    left->addStretch();
    auto* top = new QHBoxLayout();
    top->addLayout(left);
    top->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(BitBtn3);
    bottom->addWidget(BitBtn1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(bottom);
    setFixedSize(580, 360);
    connect(Timer1, &QTimer::timeout, this, &TmrtxForm::Timer1Timer);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TmrtxForm::BitBtn3Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TmrtxForm::BitBtn1Click);
}

void TmrtxForm::run(Origin origin) {
    data::TqelvoDMForm& dm = session_.dm();
    // Gathering comes before the column layout, so the grids are laid out over the day's fresh
    // rows.
    gatherDailyReminders(dm.mainADOC(), {&dm.ADODS_mrtx1, &dm.ADODS_mrtx2, &dm.ADODS_mrtx3, &dm.ADODS_mrtx4},
                         Clock::today());
    for (int i = 0; i < 4; ++i) {
        ui::layoutColumns(grids[i], {{"会员卡号", 70}, {"会员姓名", 70}, {"提醒时间", 75}, {"移动电话", 78}, {"提醒内容", 98}},
                          {"提醒类型"});
    }
    // At login the box is ticked without reading the settings; from the tool button it shows the
    // stored switch.
    CheckBox1->setChecked(origin == Origin::Login || data::readOtherSettings(dm.mainADOC()).dailyReminder);
    PageControl1->setCurrentIndex(0);
    // The last run may have ended in the hidden half of a blink.
    Image1->setVisible(true);
    Timer1->start();
    ui::execModal(*this);
    Timer1->stop();
    // The datasets outlive the window, so filters and open rows are not left behind for the next
    // user of the data module.
    for (int i = 0; i < 4; ++i) {
        db::Dataset& d = tabDataset(dm, i);
        d.clearFilter();
        d.close();
    }
}

void TmrtxForm::Timer1Timer() { Image1->setVisible(!Image1->isVisible()); }

void TmrtxForm::BitBtn3Click() {
    // currentIndex is -1 when no tab is current; max turns that into the first tab.
    const int tab = std::max(0, PageControl1->currentIndex());
    const db::Dataset& d = tabDataset(session_.dm(), tab);
    QStringList numbers;
    for (int r = 0; r < d.recordCount(); ++r) {
        const QString n = d.text(r, "移动电话").trimmed();
        // Rows without a number are skipped, but duplicates stay, and an empty list is still
        // passed on.
        if (!n.isEmpty()) numbers << n;
    }
    if (sendTo_) sendTo_(numbers);
}

void TmrtxForm::BitBtn1Click() {
    // The switch is stored only through this button; closing by the title bar leaves the setting
    // as it was.
    storeDailySwitch(session_.dm().mainADOC(), CheckBox1->isChecked());
    accept();
}

} // namespace velmo::reminders
