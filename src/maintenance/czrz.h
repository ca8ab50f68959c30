#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::maintenance {

// "操作日志": who changed what, over a period, by operator, category and a
// literal text; printed, exported, and its chain checked (super user only).
class TczrzForm : public QDialog {
    Q_OBJECT
public:
    inline static const QString kFunction = QStringLiteral("操作日志");
    explicit TczrzForm(access::Session& session, QWidget* parent = nullptr);

    void run();
    const DayRange& fetched() const { return fetched_; }
    db::Dataset& rows() { return rows_; }

    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;   // 打印, 导出, 校验, 退出
    QComboBox *ComboBox1, *ComboBox2;   // 操作员, 类别 (全部 first)
    QLineEdit* Edit1;                   // 内容或对象
    QDateEdit *DateEdit1, *DateEdit2;
    QPushButton* BitBtn1;               // 查询
    QTableView* DBGrid1;

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

private:
    void fillPicks();
    access::Session& session_;
    db::Dataset rows_;
    DayRange fetched_;
};

} // namespace velmo::maintenance
