#pragma once
#include "access/session.h"
#include "classes/timetable.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <functional>

namespace velmo::reminders { class SmsService; }

namespace velmo::classes {

// Checks a member in to a booked class at the front desk's check-in (the
// visit and the booking in one transaction); true when the visit was recorded.
using ClassCheckIn = std::function<bool(const QString& card, qint64 booking)>;

// "团课名单": who holds a place in one class (in booking order), then the
// waiting list, with 签到, 取消预约, 打印 and 导出 (CSV).
class TtkmdForm : public QDialog {
    Q_OBJECT
public:
    TtkmdForm(access::Session& session, reminders::SmsService& sms, ClassCheckIn checkIn, QWidget* parent = nullptr);
    // Shows the roster of class `id`; false when the class is gone.
    bool run(qint64 id);
    void reload();

    db::Dataset ADOQ_tkmd;
    QLabel* Label1;             // the class
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton5, *SpeedButton4;   // 签到 取消预约 打印 导出 关闭
    QTableView* DBGrid1;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();

private:
    qint64 currentBooking(QString* card = nullptr, QString* state = nullptr) const;
    access::Session& session_;
    reminders::SmsService& sms_;
    ClassCheckIn checkIn_;
    ClassSession session_now_;
};

} // namespace velmo::classes
