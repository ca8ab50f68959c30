/*
 * Shows one shift's takings in a window and prints or exports them. Each way of choosing a shift
 * (opening the window, picking from the list, refreshing) ends in display(), which computes the
 * figures, fills the grid and labels, and keeps the result in shown_. The slip, the page and the
 * CSV heading are built from shown_, so they carry the figures on screen even if new rows have
 * been written since. The list holds only the current shift until the manager's button has passed
 * the rights check and filled it with earlier ones.
 */
#include "shift/jbdz.h"

#include "data/settingrows.h"
#include "platform/clock.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/toolstrip.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace velmo::shift {

namespace {
// Earlier shifts show other operators' takings: the business report's right.
const QString kManagerRight = QStringLiteral("营业报表");

// Another desk's shift says whose desk it was; an open one of another desk is not this desk's current shift.
QString shiftItemText(const Shift& s, const QString& desk) {
    // A shift without a desk counts as this desk's own, so an open one is labelled as the current
    // shift.
    const bool elsewhere = !s.desk.isEmpty() && s.desk != desk;
    // The number goes in first; the three texts are then put in by one call, so a percent sign and
    // digit inside an operator's name are not taken for a placeholder.
    QString text = QStringLiteral("%1  %2  %3 至 %4")
                       .arg(s.id)
                       .arg(s.operatorName, Clock::dateTimeText(s.start),
                            !s.isOpen() ? Clock::dateTimeText(s.end)
                                        : elsewhere ? QStringLiteral("现在") : QStringLiteral("当前班次"));
    if (elsewhere) text += QStringLiteral("  （%1）").arg(s.desk);
    return text;
}
} // namespace

TjbdzForm::TjbdzForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("jbdzForm");
    setWindowTitle(QStringLiteral("交班对账"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(820, 480);

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("刷新"), QStyle::SP_BrowserReload, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("打印小票"), QStyle::SP_FileIcon, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("以前班次"), this);
    // Keeps Enter from pressing this button while the focus is elsewhere in the dialog.
    BitBtn1->setAutoDefault(false);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(360);
    // Stays disabled until BitBtn1Click has checked the right, so earlier shifts cannot be picked
    // before that.
    ComboBox1->setEnabled(false);

    DBGrid1 = ui::makeGrid("DBGrid1", &model_, this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QFont big = font();
    big.setBold(true);
    big.setPixelSize(16);
    // Captures the local font by reference, so it may be called only inside this constructor.
    const auto figure = [this, &big](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setFont(big);
        l->setStyleSheet(QStringLiteral("color:#b22222;"));
        return l;
    };
    Label2 = figure("Label2");
    Label3 = figure("Label3");
    Label4 = figure("Label4");

    auto* tools = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5});
    auto* pick = new QHBoxLayout();
    pick->addWidget(new QLabel(QStringLiteral("交班记录："), this));
    pick->addWidget(ComboBox1, 1);
    pick->addWidget(BitBtn1);
    auto* figures = new QHBoxLayout();
    figures->addWidget(Label2);
    figures->addSpacing(24);
    figures->addWidget(Label3);
    figures->addSpacing(24);
    figures->addWidget(Label4);
    figures->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(tools);
    v->addLayout(pick);
    v->addWidget(Label1);
    v->addWidget(DBGrid1, 1);
    v->addLayout(figures);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TjbdzForm::BitBtn1Click);
    // activated comes only from a choice by the user. Filling the list or setting its index in
    // code does not call display(), so prepare() and BitBtn1Click can rebuild the list freely.
    ui::connectGuarded(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TjbdzForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TjbdzForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TjbdzForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TjbdzForm::SpeedButton4Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &QDialog::reject);
}

// Also takes the list back to its locked state: a window used before loses the earlier shifts and
// needs the button, and with it the right, again.
void TjbdzForm::prepare() {
    ComboBox1->clear();
    ComboBox1->setEnabled(false);
    const auto current = currentShift(session_.dm().mainADOC(), session_.desk());
    if (current) ComboBox1->addItem(shiftItemText(*current, session_.desk()), current->id);
    display(current);
}

void TjbdzForm::run() {
    ui::execPrepared(*this, [this] { prepare(); });
}

// Replaces everything on screen with the statement of `s`, or with the empty state when there is
// none. The takings are computed from the database on each call.
void TjbdzForm::display(const std::optional<Shift>& s) {
    model_.clear();
    model_.setHorizontalHeaderLabels(TjbdzreportForm::headers());
    if (!s) {
        // With shown_ empty, the print and export buttons return without doing anything.
        shown_.reset();
        Label1->setText(QStringLiteral("没有交班记录。"));
        for (QLabel* l : {Label2, Label3, Label4}) l->clear();
        return;
    }
    Statement st;
    st.shift = *s;
    // The clock is read once here. Period, length and later printouts all use this moment, so an
    // open shift shows the same end everywhere until the next refresh.
    st.shownEnd = s->shownEnd(Clock::now());
    st.takings = shiftTakings(session_.dm().mainADOC(), *s);
    for (const QStringList& r : TjbdzreportForm::rows(st.takings)) {
        QList<QStandardItem*> items;
        for (int i = 0; i < r.size(); ++i) {
            auto* it = new QStandardItem(r[i]);
            // Only the caption column keeps the default left alignment; counts and amounts line up
            // on the right.
            if (i > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << it;
        }
        model_.appendRow(items);
    }
    // model_.clear() dropped the columns, so the widths are set again after each fill.
    DBGrid1->setColumnWidth(0, 110);
    for (int c = 1; c < model_.columnCount(); ++c) DBGrid1->setColumnWidth(c, c == 1 ? 60 : 95);
    Label1->setText(QStringLiteral("操作员：%1    时间：%2    时长：%3")
                        .arg(s->operatorName, TjbdzreportForm::periodText(st),
                             lengthText(s->lengthSeconds(st.shownEnd))));
    Label2->setText(QStringLiteral("收入合计：") + st.takings.income().toString());
    Label3->setText(QStringLiteral("储值优惠：") + st.takings.bonus.toString());
    QString cash = QStringLiteral("应有现金：") + st.takings.drawerCash().toString();
    // Only a closed shift has a handed-over figure. If 480 was stored at the end and the rows now
    // add up to 500, the label shows 500 with 480 in brackets; equal figures are shown once.
    if (s->handedOverCash && *s->handedOverCash != st.takings.drawerCash())
        cash += QStringLiteral("（交班时：%1）").arg(s->handedOverCash->toString());
    Label4->setText(cash);
    // Kept as a copy for printing and export, which do not compute the takings again.
    shown_ = st;
}

void TjbdzForm::BitBtn1Click() {
    // The check comes before the list is read, so a refused operator keeps the locked list and the
    // shift on screen.
    if (!session_.check(kManagerRight)) return;
    // Remembered before the list is cleared, to select the same shift again afterwards; 0 stands
    // for nothing shown.
    const qint64 showing = shown_ ? shown_->shift.id : 0;
    ComboBox1->clear();
    for (const Shift& s : recentShifts(session_.dm().mainADOC())) ComboBox1->addItem(shiftItemText(s, session_.desk()), s.id);
    ComboBox1->setEnabled(true);
    const int at = ComboBox1->findData(showing);
    // findData gives -1 when the shift is not among those listed; the newest, at the top, is then
    // selected.
    ComboBox1->setCurrentIndex(at >= 0 ? at : 0);
    ComboBox1->setFocus();
}

// Looks the shift up again by the id stored with the entry, so the figures are those of now and
// not of when the list was filled. An id no longer found gives the empty state.
void TjbdzForm::ComboBox1Change() {
    if (ComboBox1->currentIndex() < 0) return;
    display(findShift(session_.dm().mainADOC(), ComboBox1->currentData().toLongLong()));
}

void TjbdzForm::SpeedButton1Click() {
    // Re-read the shift: an open one now runs to this moment.
    const qint64 id = shown_ ? shown_->shift.id : 0;
    // A refresh keeps to the shift on screen, even an earlier one. With nothing shown it looks for
    // the desk's current shift, so one begun since the window opened appears.
    display(id ? findShift(session_.dm().mainADOC(), id) : currentShift(session_.dm().mainADOC(), session_.desk()));
}

// Needs a statement in shown_, as it is read without a check here; the print button tests it
// first. The club's name is read anew for each slip.
report::ReportDocument TjbdzForm::slipDocument() const {
    const QString club = data::readClubDetails(session_.dm().mainADOC()).name;
    return TjbdzreportForm::slip(*shown_, club, Clock::nowText());
}

// Has the same precondition as slipDocument(): shown_ must hold a statement.
report::ReportDocument TjbdzForm::pageDocument() const { return TjbdzreportForm::page(*shown_, Clock::nowText()); }

void TjbdzForm::SpeedButton2Click() {
    if (!shown_) return;
    report::TMorvPreview::preview(slipDocument());
}

void TjbdzForm::SpeedButton3Click() {
    if (!shown_) return;
    report::TMorvPreview::preview(pageDocument());
}

void TjbdzForm::SpeedButton4Click() {
    if (!shown_) return;
    // The table comes from the grid and the heading lines from shown_. Both were set by the same
    // display() call, so they belong to one shift.
    ui::exportGridToCsv(DBGrid1, QStringLiteral("交班对账"), this, {}, TjbdzreportForm::csvHeading(*shown_));
}

} // namespace velmo::shift
