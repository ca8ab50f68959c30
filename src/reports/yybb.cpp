/*
 * Shows the business of one period as three lists (top-ups, spending, private coaching bought) and
 * a sheet of totals, which can be printed or exported. Opening the form resets it to today with
 * empty lists; only 统计 reads the chosen period, reopening the lists and computing the totals. The
 * result is kept in the period text, the range and the figures, and printing and export work from
 * these and the open lists, not from the date boxes. The caption strings tie the sheet together:
 * they name the groups' entries, find the labels and match each figure to its place.
 */
#include "reports/yybb.h"
#include "platform/ui/dateedit.h"

#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/report/listreport.h"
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

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::reports {

using report::ListColumn;

namespace {
using report::listColumn;
// Fills in only the heading shared by the list reports; the caller must still add its columns
// before building.
report::ListReport titled(const QString& title, const QString& periodText, const QString& now) {
    report::ListReport r;
    r.name = r.title = title;
    r.left = QStringLiteral("统计日期：") + periodText;
    r.right = report::printTimeCaption(now) + QStringLiteral("  ");
    return r;
}

// The groups of the 综合情况 tab: group caption, then its figure captions.
struct Group {
    // Also compared in the TyybbForm constructor, where the 综合财务情况 box gets its two notes, so the
    // wording must change in both places.
    const char* title;
    // Each caption is a lookup key and must be unique across all groups. It ends in one full-width
    // colon, which the object names and the export cut off with chopped(1).
    std::vector<const char*> captions;
};
// The order here sets the order on the sheet, in captions_ and in the export. The printed page
// depends on it too, since it matches rows to groups by position.
const std::vector<Group>& groups() {
    static const std::vector<Group> g = {
        {"会员交费情况", {"开户收费：", "续会籍收费：", "储值卡交费：", "储值优惠："}},
        {"会员消费情况", {"储值卡消费：", "现金消费：", "信用卡消费：", "微信消费：", "支付宝消费：", "消费合计："}},
        {"购买私教情况", {"购买数量：", "赠送数量：", "信用卡交费：", "金额合计："}},
        {"衣柜出租情况", {"租金合计：", "押金合计：", "衣柜金额合计："}},
        {"综合财务情况", {"总收入：", "信用卡金额："}},
    };
    return g;
}
QString shown(const char* caption) {
    // The lockers' total reads "金额合计：" like the coaching one; its key differs.
    const QString c = QString::fromUtf8(caption);
    return c == QStringLiteral("衣柜金额合计：") ? QStringLiteral("金额合计：") : c;
}
} // namespace

report::ReportDocument ThyxfqkreportForm::build(const db::Dataset& rows, const QString& periodText, const QString& now) {
    auto r = titled(QStringLiteral("会员消费情况"), periodText, now);
    r.columns = {listColumn("消费日期", 36),
                 listColumn("会员卡号", 22),
                 listColumn("会员姓名", 22),
                 listColumn("消费总额", 22, ListColumn::Sum),
                 listColumn("操作员", 18),
                 listColumn("付款方式", 20),
                 listColumn("备注", 30, ListColumn::NoTotal, "备    注")};
    return report::buildListReport(rows, r);
}

report::ReportDocument TgmsjqkreportForm::build(const db::Dataset& rows, const QString& periodText, const QString& now) {
    auto r = titled(QStringLiteral("会员购买私教明细记录"), periodText, now);
    // Quantity and total amount are summed; the unit price is not, as a sum of prices would mean
    // nothing.
    r.columns = {listColumn("购买日期", 34),
                 listColumn("会员卡号", 20),
                 listColumn("会员姓名", 20),
                 listColumn("教练姓名", 20),
                 listColumn("数量", 14, ListColumn::Sum),
                 listColumn("单价", 18),
                 listColumn("总金额", 20, ListColumn::Sum),
                 listColumn("状态", 14),
                 listColumn("操作员", 18)};
    return report::buildListReport(rows, r);
}

// Rows carry no group of their own: they are dealt out in order, four to the first group, six to
// the second and so on, so they must come in the order of groups().
report::ReportDocument TzhqkreportForm::build(const QString& periodText,
                                              const std::vector<std::pair<QString, QString>>& rows, const QString& now) {
    report::ReportDocument doc;
    doc.setName(QStringLiteral("营业综合情况"));
    doc.setStandardTitle(QStringLiteral("营业综合情况"), QStringLiteral("查询日期：") + periodText,
                         report::printTimeCaption(now));
    auto& band = doc.summaryBand();
    const double w = doc.contentWidth();
    double y = 4;
    size_t i = 0;
    for (const Group& g : groups()) {
        band.text(QString::fromUtf8(g.title), {0, y, w, 8}, report::Font::pt(12, true));
        y += 9;
        int n = 0;
        // k counts within the group while i runs on through all rows. If rows run out early, the
        // remaining groups still print their title and rule.
        for (size_t k = 0; k < g.captions.size() && i < rows.size(); ++k, ++i, ++n) {
            const double x = (n % 2) * (w / 2);
            // Two figures share a line, even n on the left and odd n on the right, so y moves down
            // before the third, fifth and so on. A group of three leaves its last figure alone on
            // the left.
            if (n && n % 2 == 0) y += 7;
            band.text(rows[i].first, {x + 6, y, 34, 7}, {}, Qt::AlignRight | Qt::AlignVCenter);
            // The value starts 2 after the caption's box ends at x + 40, and stops 2 short of the
            // half's edge.
            band.text(rows[i].second, {x + 42, y, w / 2 - 44, 7});
        }
        // Covers the last line's height of 7 plus a gap of 3. The first group starts at 4, its
        // lines lie at 13 and 20, and y becomes 30 with the rule at 28.
        y += 10;
        band.hline(y - 2, 0, w);
    }
    // The band's height is known only after the last group: with all 19 figures y ends at 134,
    // giving 138.
    band.setHeight(y + 4);
    return doc;
}

// Only builds and wires the window. The lists are bound here to their statements but stay closed
// until prepare() opens them.
TyybbForm::TyybbForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADOQ_hycz(session.dm().mainADOC(), sql::kTopUps, this),
      ADOQ_hyxfqk(session.dm().mainADOC(), sql::kSpending, this),
      ADOQ_gmsjqk(session.dm().mainADOC(), sql::kCoachingBought, this), session_(session) {
    setObjectName("yybbForm");
    setWindowTitle(QStringLiteral("营业报表"));
    resize(820, 560);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    DateTimePicker1 = ui::dateBox("DateTimePicker1", this);
    DateTimePicker2 = ui::dateBox("DateTimePicker2", this);
    RadioButton1 = new QRadioButton(QStringLiteral("当天营业"), this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("当月营业"), this);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton3 = new QRadioButton(QStringLiteral("自定义查询"), this);
    RadioButton3->setObjectName("RadioButton3");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("统计"), this);
    // The grids are made without a parent; adding them as tabs below hands them to PageControl1,
    // which then owns them.
    auto grid = [](const char* name, db::Dataset& d) { return ui::makeGrid(name, &d); };
    DBGrid1 = grid("DBGrid1", ADOQ_hycz);
    DBGrid2 = grid("DBGrid2", ADOQ_hyxfqk);
    DBGrid3 = grid("DBGrid3", ADOQ_gmsjqk);

    auto* sheet = new QWidget();
    auto* sv = new QVBoxLayout(sheet);
    auto* ph = new QHBoxLayout();
    ph->addWidget(new QLabel(QStringLiteral("查询日期：")));
    periodLabel = new QLabel();
    periodLabel->setObjectName("periodLabel");
    ph->addWidget(periodLabel);
    ph->addStretch();
    sv->addLayout(ph);
    for (const Group& g : groups()) {
        auto* box = new QGroupBox(QString::fromUtf8(g.title));
        auto* gl = new QGridLayout(box);
        int n = 0;
        for (const char* c : g.captions) {
            auto* v = new QLabel();
            // The object name is the key without its colon, so the lockers' total keeps a name
            // distinct from the coaching one.
            v->setObjectName(QString::fromUtf8(c).chopped(1));
            values_.insert(QString::fromUtf8(c), v);
            // values_ serves lookup by caption, while captions_ keeps the order of groups() for
            // the printed page.
            captions_.push_back(QString::fromUtf8(c));
            // Three caption and value pairs fill a row of six columns: the fifth figure (n = 4)
            // goes to row 1, columns 2 and 3.
            gl->addWidget(new QLabel(shown(c)), n / 3, (n % 3) * 2, Qt::AlignRight);
            gl->addWidget(v, n / 3, (n % 3) * 2 + 1);
            ++n;
        }
        // The notes take rows 1 and 2 across all six columns. That fits while this group has at
        // most three figures; a fourth would land on row 1 as well.
        if (QString::fromUtf8(g.title) == QStringLiteral("综合财务情况")) {
            gl->addWidget(new QLabel(QStringLiteral(
                              "总收入是指该时间段内收入现金的合计，包括开户收费+续会籍收费+储值卡充值+现金消费+购买私教+衣柜租金+衣柜押金")),
                          1, 0, 1, 6);
            gl->addWidget(new QLabel(QStringLiteral("包括现金和银行卡")), 2, 0, 1, 6);
        }
        sv->addWidget(box);
    }
    sv->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // The tab positions are used as numbers elsewhere: report() and SpeedButton2Click() choose by
    // index, and prepare() opens index 3. Reordering the tabs means changing those too.
    PageControl1->addTab(DBGrid1, QStringLiteral("会员交费情况"));
    PageControl1->addTab(DBGrid2, QStringLiteral("会员消费情况"));
    PageControl1->addTab(DBGrid3, QStringLiteral("购买私教情况"));
    PageControl1->addTab(sheet, QStringLiteral("综合情况"));

    QHBoxLayout* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3});
    QHBoxLayout* top = ui::periodRow(this, {}, QStringLiteral("查询日期："), DateTimePicker1, DateTimePicker2,
                                     {RadioButton1, RadioButton2, RadioButton3, BitBtn1});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(strip);
    v->addLayout(top);
    v->addWidget(PageControl1, 1);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        ui::connectGuarded(r, &QRadioButton::toggled, this, [this](bool on) {
            // Picking one button also toggles the previous one off; acting only on the one
            // switched on handles each choice once.
            if (on) choiceChanged();
        });
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TyybbForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TyybbForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TyybbForm::SpeedButton2Click);
    // QDialog::reject() ends in done(), so leaving this way closes the lists as well.
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
}

// The date boxes count only for 自定义查询. Changing the choice loads nothing; the shown results stay
// until 统计 is pressed.
void TyybbForm::choiceChanged() {
    const bool custom = RadioButton3->isChecked();
    DateTimePicker1->setEnabled(custom);
    DateTimePicker2->setEnabled(custom);
}

void TyybbForm::openLists(const DayRange& range) {
    for (db::Dataset* d : {&ADOQ_hycz, &ADOQ_hyxfqk, &ADOQ_gmsjqk}) {
        // Closed before binding, so that open() runs the statement afresh with the new period.
        d->close();
        range.bind(*d);
        d->open();
    }
}

void TyybbForm::prepare() {
    const QDate today = Clock::today();
    RadioButton1->setChecked(true);
    // Called directly because toggled is not emitted when RadioButton1 is already checked, and the
    // date boxes must be set in that case too.
    choiceChanged();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    // Text, range and figures are reset together, so a print or export before the first 统计 carries
    // today's date and not an earlier period.
    fetched_ = DayRange::day(today);
    periodText_ = fetched_.firstText();
    figures_ = BusinessFigures();
    showFigures();
    // Empty lists until 统计, with their columns.
    openLists(DayRange());
    PageControl1->setCurrentIndex(3);
}

void TyybbForm::run() {
    ui::execPrepared(*this, [this] { prepare(); });
}

// Both accept() and reject() of QDialog come through here, which makes it the one place to close
// the lists.
void TyybbForm::done(int r) {
    for (db::Dataset* d : {&ADOQ_hycz, &ADOQ_hyxfqk, &ADOQ_gmsjqk}) d->close();
    QDialog::done(r);
}

void TyybbForm::BitBtn1Click() {
    // Read once, so the start and end of the month are taken from the same day even around
    // midnight.
    const QDate today = Clock::today();
    DayRange range;
    QString text;
    if (RadioButton1->isChecked()) {
        range = DayRange::day(today);
        text = range.firstText();
    } else if (RadioButton2->isChecked()) {
        // The month runs only up to today: on 15 March it covers 1 to 15 March.
        range = DayRange(QDate(today.year(), today.month(), 1), today);
        text = range.text();
    } else {
        range = DayRange(DateTimePicker1->date(), DateTimePicker2->date());
        text = range.text();
    }
    openLists(range);   // a reversed range lists nothing
    // The totals are computed from the database for the same range, not added up from the list
    // rows.
    figures_ = businessFigures(session_.dm().mainADOC(), range);
    // Headings and exports use these stored values, so moving a date box after 统计 does not relabel
    // results already loaded.
    periodText_ = text;
    fetched_ = range;
    showFigures();
}

namespace {
// The figures of the tab as plain numbers ("300.00", "15"), by caption key;
// the tab adds "元" or "次".
struct Figure {
    const char* caption;
    QString number;
    // True for a number of lessons, shown with "次"; false for money, shown with "元".
    bool count;
};
// The one place where figures meet captions, used by both the sheet and the export. Entries are
// found by caption, so their order is free, but each spelling must match groups() exactly.
std::vector<Figure> figureList(const BusinessFigures& f) {
    auto money = [](const char* c, Money m) { return Figure{c, m.toString(), false}; };
    return {
        money("开户收费：", f.opening),
        money("续会籍收费：", f.renewal),
        money("储值卡交费：", f.storedTopUp),
        money("储值优惠：", f.bonus),
        money("储值卡消费：", f.cardSpent),
        money("现金消费：", f.cashSpent),
        money("信用卡消费：", f.creditSpent),
        money("微信消费：", f.wechatSpent),
        money("支付宝消费：", f.alipaySpent),
        money("消费合计：", f.spentTotal()),
        {"购买数量：", QString::number(f.coachingBought), true},
        {"赠送数量：", QString::number(f.coachingGiven), true},
        money("信用卡交费：", f.coachingCredit),
        money("金额合计：", f.coachingTotal),
        money("租金合计：", f.rent),
        money("押金合计：", f.deposit),
        money("衣柜金额合计：", f.lockerTotal()),
        money("总收入：", f.income()),
        money("信用卡金额：", f.creditTotal()),
    };
}
} // namespace

void TyybbForm::showFigures() {
    // The label found is used without a check, so every caption in figureList() must also stand in
    // groups(), from which values_ is filled.
    for (const Figure& g : figureList(figures_))
        values_.value(QString::fromUtf8(g.caption))
            ->setText(g.number + (g.count ? QStringLiteral("次") : QStringLiteral("元")));
    periodLabel->setText(periodText_);
}

std::vector<QStringList> TyybbForm::figureLines() const {
    std::vector<QStringList> out = {{QStringLiteral("营业综合情况")},
                                    {QStringLiteral("查询日期"), periodText_},
                                    {}};
    // Joins the numbers to the groups by caption; a caption without a figure would export an empty
    // cell.
    QMap<QString, QString> numbers;
    for (const Figure& f : figureList(figures_)) numbers.insert(QString::fromUtf8(f.caption), f.number);
    for (const Group& g : groups())
        for (const char* c : g.captions)
            // Money in yuan and counts as numbers, so a spreadsheet adds them.
            out.push_back({QString::fromUtf8(g.title), shown(c).chopped(1), numbers.value(QString::fromUtf8(c))});
    return out;
}

// Gives the text as shown, unit included, which is what the printed page uses; an unknown caption
// gives a null string.
QString TyybbForm::value(const QString& caption) const {
    QLabel* l = values_.value(caption);
    return l ? l->text() : QString();
}

std::optional<report::ReportDocument> TyybbForm::report() const {
    const QString now = Clock::nowText();
    switch (PageControl1->currentIndex()) {
    case 0: {
        // When set, topUpReport_ replaces the built-in top-up list. It receives the open list and
        // the period that list was loaded for, not the current date boxes.
        if (topUpReport_) return topUpReport_(ADOQ_hycz, fetched_);
        report::ListReport r = titled(QStringLiteral("会员充值明细"), periodText_, now);
        r.columns = {listColumn("充值日期", 34),
                     listColumn("会员卡号", 20),
                     listColumn("会员姓名", 20),
                     listColumn("充值金额", 20, ListColumn::Sum),
                     listColumn("优惠金额", 18, ListColumn::Sum),
                     listColumn("实际存入金额", 22, ListColumn::Sum),
                     listColumn("充值说明", 30),
                     listColumn("操作员", 16)};
        return report::buildListReport(ADOQ_hycz, r);
    }
    case 1: return ThyxfqkreportForm::build(ADOQ_hyxfqk, periodText_, now);
    case 2: return TgmsjqkreportForm::build(ADOQ_gmsjqk, periodText_, now);
    default: {
        // Built in captions_ order because TzhqkreportForm::build() assigns rows to groups by
        // position. The lockers' total is renamed only for print, after its value is looked up by
        // key.
        std::vector<std::pair<QString, QString>> rows;
        for (const QString& c : captions_)
            rows.emplace_back(c == QStringLiteral("衣柜金额合计：") ? QStringLiteral("金额合计：") : c, value(c));
        return TzhqkreportForm::build(periodText_, rows, now);
    }
    }
}

void TyybbForm::SpeedButton1Click() {
    if (auto doc = report()) report::TMorvPreview::preview(*doc);
}

void TyybbForm::SpeedButton2Click() {
    const int tab = PageControl1->currentIndex();
    // Null stands for the sheet of totals, which has no grid and is exported from figureLines()
    // instead.
    QTableView* g = tab == 0 ? DBGrid1 : tab == 1 ? DBGrid2 : tab == 2 ? DBGrid3 : nullptr;
    // The figures as a sheet; their page as PDF goes out through 打印's preview.
    if (g) ui::exportGridToCsv(g, PageControl1->tabText(tab), this);
    else ui::exportLinesToCsv(figureLines(), QStringLiteral("营业综合情况"), this);
}

} // namespace velmo::reports
