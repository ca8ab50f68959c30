#pragma once
#include "access/session.h"
#include "shift/jbdzreport.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <optional>

namespace velmo::shift {

// "交班对账": the takings of the current shift (up to now while it is open),
// or of an earlier one chosen from the list, which needs the 营业报表 right.
class TjbdzForm : public QDialog {
    Q_OBJECT
public:
    explicit TjbdzForm(access::Session& session, QWidget* parent = nullptr);

    // Opens on the current shift.
    void run();
    // Reads the current shift (none before a login) and fills the window.
    void prepare();
    const std::optional<Statement>& shown() const { return shown_; }

    QLabel* Label1;            // operator, period, length
    QPushButton* BitBtn1;      // 以前班次: fills the list, behind the right
    QComboBox* ComboBox1;      // the shifts, newest first
    QTableView* DBGrid1;       // the figures
    QLabel *Label2, *Label3, *Label4;   // 收入合计, 储值优惠, 应有现金
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    // 刷新, 打印小票, 打印, 导出, 退出

    void BitBtn1Click();
    void ComboBox1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    // The laid-out documents of what is shown (tests and the print buttons).
    report::ReportDocument slipDocument() const;
    report::ReportDocument pageDocument() const;

private:
    void display(const std::optional<Shift>& s);
    access::Session& session_;
    QStandardItemModel model_;
    std::optional<Statement> shown_;
};

} // namespace velmo::shift
