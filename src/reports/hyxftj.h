#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::reports {

// "会员消费统计": the members' sale lines of a period, searchable by member.
class ThyxftjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxftjForm(access::Session& session, QWidget* parent = nullptr);

    void run();
    void prepare();   // this month, an empty search

    db::Dataset ADOQ_hyxftj;
    QLineEdit* Edit1;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QPushButton* BitBtn1;
    QTableView* DBGrid1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;   // 打印, 导出, 退出

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    report::ReportDocument report() const;
    const DayRange& fetched() const { return fetched_; }

protected:
    void done(int r) override;

private:
    void fetch(const DayRange& range);
    DayRange fetched_;
};

} // namespace velmo::reports
