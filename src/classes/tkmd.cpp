/*
 * Shows the roster of one class in a modal dialog, from which the desk can check members in,
 * cancel bookings, print and export. run() puts the class into session_now_, and reload() binds
 * its id to the query and refreshes both the rows and the header line. The buttons take the
 * booking from the current grid row and leave the change itself to the booking functions or to
 * checkIn_. After a change they call reload(), so the list follows the database.
 */
#include "classes/tkmd.h"

#include "classes/booking.h"
#include "classes/classnotify.h"
#include "classes/classreports.h"
#include "data/settingrows.h"
#include "platform/clock.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "reminders/smsservice.h"

#include <QVBoxLayout>

namespace velmo::classes {

// ADOQ_tkmd is declared before session_ and so is built first, which is why it takes its
// connection from the parameter. It is not opened here, because the class id is known only in
// run().
TtkmdForm::TtkmdForm(access::Session& session, reminders::SmsService& sms, ClassCheckIn checkIn, QWidget* parent)
    : QDialog(parent), ADOQ_tkmd(session.dm().mainADOC(), rosterSql(), this), session_(session), sms_(sms),
      checkIn_(std::move(checkIn)) {
    setObjectName("tkmdForm");
    setWindowTitle(QStringLiteral("团课名单"));
    ui::setFixedDialogFlags(this);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("签到"), QStyle::SP_DialogApplyButton, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("取消预约"), QStyle::SP_DialogCancelButton, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, this);
    Label1 = ui::named<QLabel>("Label1", this);
    Label1->setStyleSheet(QStringLiteral("color:#104e8b;font-weight:bold;padding:4px;"));
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_tkmd, this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 4);
    v->setSpacing(2);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5, SpeedButton4}, 2));
    v->addWidget(Label1);
    v->addWidget(DBGrid1, 1);
    resize(720, 420);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TtkmdForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TtkmdForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TtkmdForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TtkmdForm::SpeedButton5Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void TtkmdForm::reload() {
    // The row has to be read before close(), while the grid still has its records.
    const int row = ui::currentRecord(DBGrid1, ADOQ_tkmd);
    ADOQ_tkmd.close();
    ADOQ_tkmd.setParam("bh", session_now_.id);
    ADOQ_tkmd.open();
    // The query must go on delivering 编号, although it gets no caption here: currentBooking() reads
    // the booking id from it.
    ui::layoutColumns(DBGrid1, {{"会员卡号", 80}, {"会员姓名", 70}, {"移动电话", 90}, {"状态", 50}, {"候补序号", 60},
                                {"预约时间", 130}, {"签到时间", 130}, {"操作员", 60}},
                      {"编号"});
    // Brings the booked and waiting counts up to date. If the class can no longer be found, the
    // last known data stay in the header.
    if (const auto s = sessionById(session_.dm().mainADOC(), session_now_.id)) session_now_ = *s;
    // Each later arg() fills the lowest marker left, so booked, capacity and waiting must keep
    // this order: 12, 20 and 3 give 已约12/20 and 候补3.
    Label1->setText(QStringLiteral("%1  %2 %3-%4  教练：%5  教室：%6  已约%7/%8  候补%9")
                        .arg(session_now_.itemName, session_now_.date.toString("yyyy-MM-dd"), session_now_.start,
                             session_now_.end, session_now_.coach, session_now_.room)
                        .arg(session_now_.booked)
                        .arg(session_now_.capacity)
                        .arg(session_now_.waiting));
    const int rows = ADOQ_tkmd.recordCount();
    // Keeps the selection near its old place when the list got shorter: old row 4 with 4 rows left
    // becomes row 3, and -1 (no selection) becomes row 0. The test for rows matters, since
    // std::clamp needs an upper bound that is not below the lower one.
    if (rows > 0) DBGrid1->setCurrentIndex(ADOQ_tkmd.index(std::clamp(row, 0, rows - 1), 1));
}

// Reads the class afresh, so one deleted since the caller's list was drawn ends in a warning and
// false, without opening the dialog. Otherwise it blocks until the dialog is closed.
bool TtkmdForm::run(qint64 id) {
    const auto s = sessionById(session_.dm().mainADOC(), id);
    if (!s) {
        ui::Msg::warning(timetable_text::kSessionGone);
        return false;
    }
    session_now_ = *s;
    reload();
    ui::execModal(*this);
    ADOQ_tkmd.close();
    return true;
}

// Returns 0 when no row is selected and then leaves card and state untouched. The values are those
// of the last reload(), so they may be older than the database.
qint64 TtkmdForm::currentBooking(QString* card, QString* state) const {
    const int row = ui::currentRecord(DBGrid1, ADOQ_tkmd);
    if (row < 0) return 0;
    if (card) *card = ADOQ_tkmd.text(row, "会员卡号");
    if (state) *state = ADOQ_tkmd.text(row, "状态");
    return ADOQ_tkmd.value(row, "编号").toLongLong();
}

void TtkmdForm::SpeedButton1Click() {
    QString card, state;
    const qint64 id = currentBooking(&card, &state);
    if (id == 0) return ui::Msg::warning(QStringLiteral("请首先选择会员！"));
    db::Connection& c = session_.dm().mainADOC();
    // Another desk may have cancelled or checked the booking in since the list was read.
    if (const QString stored = bookingState(c, id); stored != state) {
        // The list is refreshed before any message appears. An empty state means the booking no
        // longer exists; any other state replaces the listed one, so a booking that has become
        // kBooked meanwhile can still be checked in.
        reload();
        if (stored.isEmpty()) return ui::Msg::warning(booking_text::kBookingGone);
        state = stored;
    }
    if (state != words::kBooked)
        return ui::Msg::warning(QStringLiteral("只有“已预约”的会员可以签到（该会员为“%1”）！").arg(state));
    // Read on each click, so a changed lead time applies while the dialog stays open.
    const int lead = data::readOtherSettings(c).classCheckInLead;
    if (!offerOf(c, id, Clock::now(), lead)) return ui::Msg::warning(booking_text::kNotAttendable.arg(lead));
    // An empty callback does nothing, and a false result leaves the list as it was.
    if (checkIn_ && checkIn_(card, id)) {
        reload();
    }
}

void TtkmdForm::SpeedButton2Click() {
    const qint64 id = currentBooking();
    if (id == 0) return ui::Msg::warning(QStringLiteral("请首先选择会员！"));
    if (!ui::Msg::confirm(QStringLiteral("确定取消该会员的预约吗？"))) return;
    db::Connection& c = session_.dm().mainADOC();
    // The listed state is not compared here as it is for check-in; cancelBooking() decides, and is
    // told whether the user holds the kManage right.
    const auto o = cancelBooking(c, id, Clock::now(), session_.allowed(words::kManage));
    if (!o) {
        ui::showRefusal(o.refusal);
        return;
    }
    // The roster is reloaded before tellPromoted() runs, so it already shows the result of the
    // cancellation by then.
    reload();
    tellPromoted(sms_, c, *o);
}

void TtkmdForm::SpeedButton3Click() {
    // Prints from the open dataset without reading again, so the rows are those of the last
    // reload().
    report::TMorvPreview::preview(rosterReport(session_now_, ADOQ_tkmd, Clock::nowText()));
}

void TtkmdForm::SpeedButton5Click() {
    // The file says which class it lists, as the printed roster does.
    const ClassSession& s = session_now_;
    ui::exportGridToCsv(DBGrid1, QStringLiteral("团课名单"), this, {},
                        {{QStringLiteral("团课名单")},
                         {QStringLiteral("课程"), s.itemName},
                         {QStringLiteral("时间"), QStringLiteral("%1 %2-%3").arg(s.date.toString("yyyy-MM-dd"), s.start, s.end)},
                         {QStringLiteral("教练"), s.coach},
                         {QStringLiteral("教室"), s.room}});
}

} // namespace velmo::classes
