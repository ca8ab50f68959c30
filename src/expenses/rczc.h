#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::expenses {

class TfyszForm;
class TfyxmForm;
class TrczctjForm;

// "日常支出": the expenses of a period, filtered by item, with entry, items,
// report and the per-item pie.
class TrczcForm : public QDialog {
    Q_OBJECT
public:
    explicit TrczcForm(access::Session& session, QWidget* parent = nullptr);
    // Opens on the last 30 days (its permission checked by the main window).
    void run();
    const DayRange& fetched() const { return fetched_; }

    QComboBox* ComboBox1;     // 支出项目
    QDateEdit *DateEdit1, *DateEdit2;
    QPushButton *BitBtn1, *BitBtn2;   // 查询, 支出统计
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton5, *SpeedButton6, *SpeedButton7,
        *SpeedButton8;   // 添加支出, 删除, 修改, 打印, 导出, 退出, 设置支出项目
    QTableView* DBGrid1;
    db::Dataset ADOQ_fyzc;

    TfyszForm* fyszForm;
    TfyxmForm* fyxmForm;
    TrczctjForm* rczctjForm;

    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void ComboBox1Change();

protected:
    void done(int r) override;

private:
    void fetch(const DayRange& range);
    void applyFilter();
    void layoutGrid();
    void reloadAt(qint64 id);
    access::Session& session_;
    DayRange fetched_;
};

} // namespace velmo::expenses
