#pragma once
#include "access/session.h"
#include "lockers/czyg.h"
#include "lockers/hytg.h"
#include "lockers/ygxf.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace velmo::lockers {

// "衣柜管理": the state of every locker and the rental ledger of a period;
// rents, renews and returns the current locker and prints both lists.
class TygglForm : public QDialog {
    Q_OBJECT
public:
    TygglForm(access::Session& session, TczygForm* rent, TygxfForm* renew, ThytgForm* giveBack,
              QWidget* parent = nullptr);

    // Opens both lists and shows the window modally (the caller has checked
    // "衣柜查询管理").
    void run();

    // select * from [衣柜设置] order by [衣柜编号]
    db::Dataset ADODS_ygzt;
    // the ledger of a period: [登记日期] >= :rq1 and < :rq2, by [衣柜编号]
    db::Dataset ADOQ_ygcz;
    // The period the ledger was last fetched for.
    const DayRange& ledgerRange() const { return fetched_; }
    const QString& stateShown() const { return stateShown_; }

    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton6;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit* Edit1;        // 衣柜编号
    QComboBox* ComboBox1;    // 衣柜状态
    QPushButton* BitBtn1;    // 查询
    QTableView* DBGrid1;
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QLineEdit* Edit2;        // 衣柜编号
    QComboBox* ComboBox2;    // 出租状态
    QPushButton* BitBtn2;    // 查询
    QTableView* DBGrid2;

    void SpeedButton1Click();  // 衣柜出租
    void SpeedButton2Click();  // 衣柜续费
    void SpeedButton3Click();  // 会员退柜
    void SpeedButton4Click();  // 打印
    void SpeedButton6Click();  // 退出
    void BitBtn1Click();
    void BitBtn2Click();
    void DBGrid1CellClick();
    void layoutGrids();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::optional<Locker> currentLocker();
    void openLedger(const DayRange& range);
    void afterChange(qint64 lockerId);
    void closeLists();
    access::Session& session_;
    TczygForm* rent_;
    TygxfForm* renew_;
    ThytgForm* return_;
    DayRange fetched_;
    QString stateShown_;
};

} // namespace velmo::lockers
