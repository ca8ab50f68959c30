#pragma once
#include "access/session.h"
#include "classes/tkmd.h"
#include "classes/weekgrid.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace velmo::reminders { class SmsService; }

namespace velmo::classes {

class TtkpqForm;
class TtkxmForm;

// "团课管理": the week's timetable with the planning of classes (增加排期 for
// one class or a weekly series, 修改, 取消课程, 删除 when nobody booked), the
// item list (项目管理), a class's roster (名单) and the week in print (打印).
// Bookings of classes that ended without a check-in become 缺席 when it opens.
class TtkglForm : public QDialog {
    Q_OBJECT
public:
    TtkglForm(access::Session& session, reminders::SmsService& sms, ClassCheckIn checkIn, QWidget* parent = nullptr);
    // Opens on the week holding today. The caller has made the permission check.
    void run();
    void showWeek(const QDate& anyDay);

    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6,
        *SpeedButton7, *SpeedButton8;   // 增加排期 修改 取消课程 删除 项目管理 名单 打印 退出
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;   // 上一周 本周 下一周
    QDateEdit* DateEdit1;
    QLabel* Label1;                               // the week shown
    WeekGrid* WeekGrid1;
    QScrollArea* ScrollBox1;
    TtkpqForm* tkpqForm;
    TtkxmForm* tkxmForm;
    TtkmdForm* tkmdForm;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton6Click();
    void SpeedButton7Click();

private:
    void reload();
    const ClassSession* chosen();
    access::Session& session_;
    reminders::SmsService& sms_;
};

} // namespace velmo::classes
