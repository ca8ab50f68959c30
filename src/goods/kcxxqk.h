#pragma once
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace velmo::goods {

// "库存详细情况": one product's movements over a period.
class TkcxxqkForm : public QDialog {
    Q_OBJECT
public:
    explicit TkcxxqkForm(db::Connection& c, QWidget* parent = nullptr);

    // Shows the product, dates from the first of this month to today, and runs modally.
    void run(const QString& code, const QString& name, const QString& unit, const QString& stock);
    void prepare(const QString& code, const QString& name, const QString& unit, const QString& stock);

    QLabel *Label5, *Label6, *Label7, *Label8;   // 商品编号, 商品名称, 商品单位, 库存数量
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QPushButton* BitBtn1;   // 查询
    QTableView* DBGrid1;
    db::Dataset ADOQ_kcmx;

    void BitBtn1Click();
    const DayRange& fetched() const { return fetched_; }

protected:
    void done(int r) override;

private:
    QString code_;
    DayRange fetched_;
};

} // namespace velmo::goods
