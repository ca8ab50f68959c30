#pragma once
#include "billing/sale.h"
#include "platform/ui/numberedit.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::billing {

// "修改消费": edits one basket line (the sale window's, or the return
// window's). It collects the values; its caller changes the line.
class TxgxfForm : public QDialog {
    Q_OBJECT
public:
    explicit TxgxfForm(QWidget* parent = nullptr);

    // Fills the dialog from `line` (`staff`: the pick list for a service
    // line) and runs it; true on "确定" with valid values.
    bool edit(const SaleLine& line, const QStringList& staff);
    // Who opened it and the line's amount before the edit.
    enum class Caller { Sale, Return };
    Caller caller() const { return caller_; }
    void setCaller(Caller c) { caller_ = c; }
    Money oldAmount() const { return old_; }

    Money price() const { return CurrencyEdit1->value(); }
    QString quantityText() const { return Edit1->text(); }
    QString rateText() const { return Edit2->text(); }
    QString staff() const { return ComboBox1->currentText().trimmed(); }

    QLabel *Label5, *Label6, *Label7, *Label8;   // 商品编号, 商品名称, 单位, 销售单价
    ui::MoneyEdit* CurrencyEdit1;    // 单价
    QLineEdit* Edit1;                // 数量
    QLineEdit* Edit2;                // 折扣率
    QLabel* Label13;                 // 总金额
    QLabel* Label14;                 // "服务员工："
    QComboBox* ComboBox1;            // 服务员工
    QPushButton* BitBtn1;            // 确定
    QPushButton* BitBtn2;            // 取消

    void recompute();
    void BitBtn1Click();

private:
    Caller caller_ = Caller::Sale;
    Money old_;
};

} // namespace velmo::billing
