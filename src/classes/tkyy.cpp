/*
 * Lets a member choose a group class to book, or a waiting place in a full one. pick() loads the
 * open classes for a card, fills the grid, runs the dialog and returns the choice. Nothing is
 * booked here: the caller gets the class id and a flag that says whether waiting was agreed to.
 * The list shown_ and the grid model are filled together, so a grid row number is also an index
 * into shown_.
 */
#include "classes/tkyy.h"

#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace velmo::classes {

namespace {
const char* const kDayNames[7] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

// The member's own state is tested before fullness, so someone already booked in a full class
// reads their booking and not the offer to wait.
QString stateText(const OpenClass& o) {
    // The member's own booking by its state: 本人已预约, 本人已签到 (checked in
    // before the start), 本人缺席; a waiting place reads 本人候补中.
    if (o.own == words::kWaiting) return QStringLiteral("本人候补中");
    if (!o.own.isEmpty()) return QStringLiteral("本人") + o.own;
    if (o.session.full()) return QStringLiteral("已满，可候补");
    return QStringLiteral("有空位%1个").arg(o.session.freePlaces());
}
} // namespace

TtkyyForm::TtkyyForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("tkyyForm");
    ui::setFixedDialogFlags(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&model_);
    ui::setupGrid(DBGrid1);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("预约"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    resize(700, 420);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TtkyyForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter on a class books it, as a double-click does.
    ui::connectGuarded(DBGrid1, &QTableView::activated, this, &TtkyyForm::BitBtn1Click);
}

// The index in shown_ serves as the row because pick() appends one model row per class in the same
// order. Sorting the model alone would break this and BitBtn1Click.
int TtkyyForm::rowOf(qint64 id) const {
    for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].session.id == id) return int(i);
    return -1;
}

std::optional<TtkyyForm::Choice> TtkyyForm::pick(const QString& card, const QString& name) {
    setWindowTitle(QStringLiteral("预约团课 - %1（%2）").arg(name, card));
    shown_ = openClasses(session_.dm().mainADOC(), card, Clock::now());
    // clear() drops the headers and columns along with the rows, which is why the labels and,
    // further down, the widths are set again on each call.
    model_.clear();
    model_.setHorizontalHeaderLabels({QStringLiteral("上课日期"), QStringLiteral("星期"), QStringLiteral("时间"),
                                      QStringLiteral("团课项目"), QStringLiteral("教练"), QStringLiteral("教室"),
                                      QStringLiteral("已约/上限"), QStringLiteral("状态")});
    for (const OpenClass& o : shown_) {
        const ClassSession& s = o.session;
        QList<QStandardItem*> row;
        // dayOfWeek() counts from 1 for Monday, so a Wednesday gives 3 and takes kDayNames[2]. The
        // date must be valid, as an invalid one gives 0.
        for (const QString& t : {s.date.toString("yyyy-MM-dd"), QString::fromUtf8(kDayNames[s.date.dayOfWeek() - 1]),
                                 s.start + '-' + s.end, s.itemName, s.coach, s.room,
                                 QStringLiteral("%1/%2").arg(s.booked).arg(s.capacity), stateText(o)}) {
            auto* item = new QStandardItem(t);
            item->setEditable(false);
            // Blue for the member's own classes wins over the grey of full ones, in line with the
            // order in stateText.
            if (!o.own.isEmpty()) item->setForeground(QColor(Qt::blue));
            else if (s.full()) item->setForeground(QColor(Qt::darkGray));
            row << item;
        }
        model_.appendRow(row);
    }
    const int widths[] = {80, 40, 80, 100, 70, 60, 66, 100};
    for (int c = 0; c < 8; ++c) DBGrid1->setColumnWidth(c, widths[c]);
    // The first class the member may still book is where the cursor starts.
    int first = -1;
    // Full classes count as well, since they can still be waited for. When the member has a place
    // in every class, no row is preset.
    for (size_t i = 0; i < shown_.size() && first < 0; ++i)
        if (shown_[i].own.isEmpty()) first = int(i);
    if (first >= 0) DBGrid1->setCurrentIndex(model_.index(first, 3));
    // Forgets the choice of an earlier call before any return, so that a cancelled dialog yields
    // nothing and not the previous class.
    choice_.reset();
    DBGrid1->setFocus();
    if (shown_.empty()) {
        ui::Msg::warning(QStringLiteral("未来7天没有可以预约的团课！"));
        return std::nullopt;
    }
    ui::execModal(*this);
    return choice_;
}

void TtkyyForm::BitBtn1Click() {
    // Without a current cell the index is invalid and its row is -1, which the range check turns
    // into the request to select a class.
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= int(shown_.size())) return ui::Msg::warning(QStringLiteral("请首先选择课程！"));
    const OpenClass& o = shown_[size_t(row)];
    if (!o.own.isEmpty()) return ui::Msg::warning(booking_text::kTwice);
    // Fullness is as it was when pick() read the list, so the flag records the member's consent to
    // wait and does not promise that the class is still full. Declining the question leaves the
    // dialog open with no choice made.
    Choice c{o.session.id, false};
    if (o.session.full()) {
        if (!ui::Msg::confirm(booking_text::kAskWait)) return;
        c.waitIfFull = true;
    }
    choice_ = c;
    accept();
}

} // namespace velmo::classes
