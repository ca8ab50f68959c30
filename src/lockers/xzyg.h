#pragma once
#include "access/session.h"
#include "lockers/rental.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <optional>

namespace velmo::ui { class MoneyEdit; }

namespace velmo::lockers {

// The locker picker "选择衣柜": rents a free locker to the member on the
// main window's panel (temporary or long-term), or stages one for a member
// being enrolled (long-term only; the enrolment rents it when it saves).
class TxzygForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { None = 0, Enrolment = 1, MemberPanel = 2 };

    explicit TxzygForm(access::Session& session, QWidget* parent = nullptr);

    // Mode 2: rents to the member on display; true when a rental was saved.
    bool runFromPanel(const QString& card, const QString& name, const QString& type);
    // Mode 1: the locker number staged for the member being enrolled, "" when none.
    QString runForEnrolment(const QString& card, const QString& name, const QString& type);

    Mode mode() const { return mode_; }
    const std::optional<Rental>& lastRental() const { return rental_; }

    // select [编号],[衣柜编号],[衣柜名称],[押金],[状态],[备注] from [衣柜设置]
    db::Dataset ADODS_ygsz;
    QGroupBox* GroupBox1;        // "衣柜信息"
    QTableView* DBGrid1;
    QLineEdit* Edit1;            // 衣柜编号 search
    QCheckBox* CheckBox1;        // 显示所有衣柜
    QTabWidget* PageControl1;
    QWidget* TabSheet1;          // 临时租用衣柜登记
    QWidget* TabSheet2;          // 长期租用衣柜登记
    QLabel *Label15, *Label17, *Label19;   // temporary: number, name, deposit
    QLineEdit* Edit3;                      // temporary remark
    QLabel *Label10, *Label11, *Label12;   // long-term: number, name, deposit
    QDateEdit* DateEdit1;        // 起始日期
    QDateEdit* DateEdit2;        // 结束日期
    ui::MoneyEdit* CurrencyEdit1;   // 租金
    QLabel* Label13;             // 金额合计
    QLineEdit* Edit2;            // long-term remark
    QCheckBox* CheckBox2;        // 打印出租小票
    QPushButton* BitBtn1;        // 保存
    QPushButton* BitBtn2;        // 退出

    void Edit1Change();
    void CheckBox1Click() { Edit1Change(); }
    void DBGrid1CellClick();
    void CurrencyEdit1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void layoutGrid();

private:
    bool open(Mode mode, const QString& card, const QString& name, const QString& type);
    void fillFrom(int row);
    void closeList();
    access::Session& session_;
    Mode mode_ = Mode::None;
    QString card_, name_, type_;
    QString chosen_;             // the locker number shown on the pages
    Money deposit_;
    bool saved_ = false;
    std::optional<Rental> rental_;
};

} // namespace velmo::lockers
