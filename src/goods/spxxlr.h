#pragma once
#include "access/session.h"
#include "goods/catalogue.h"
#include "platform/ui/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace velmo::goods {

// "商品信息录入": adds or edits one product. "确定" checks and writes through
// the catalogue logic and reports the saved product's number.
class TspxxlrForm : public QDialog {
    Q_OBJECT
public:
    explicit TspxxlrForm(access::Session& session, QWidget* parent = nullptr);

    void prepareForAdding();
    void prepareForEditing(const Product& p);
    int mode() const { return mode_; }               // 1 adding, 0 editing
    qint64 chosenCategory() const { return chosen_; }

    QLineEdit* Edit1;          // 商品类别 (read-only)
    QToolButton* SpeedButton2; // category picker
    QLineEdit* Edit2;          // 商品编号
    QLineEdit* Edit3;          // 商品名称
    QComboBox* ComboBox1;      // 单位
    ui::MoneyEdit* CurrencyEdit1;  // 进货单价
    ui::MoneyEdit* CurrencyEdit2;  // 销售单价
    QLineEdit* Edit4;          // 库存数量
    QLineEdit* Edit5;          // 兑换积分
    QLineEdit* Edit6;          // 备注信息
    QCheckBox* CheckBox1;      // 该商品可用积分兑换
    QCheckBox* CheckBox2;      // 此商品项目参与库存计算
    QCheckBox* CheckBox3;      // 需要人工服务
    QPushButton* BitBtn1;      // 确定
    QPushButton* BitBtn2;      // 取消
    QFrame* Panel1;            // category picker
    QTreeWidget* TreeView1;
    QPushButton* BitBtn3;      // 确定 (picker)
    QPushButton* BitBtn4;      // 取消 (picker)

    void CheckBox1Click();
    void CheckBox2Click();
    void SpeedButton2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    // Saves; true when a row was written.
    bool BitBtn1Click();

signals:
    void saved(const QString& code);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    access::Session& session_;
    int mode_ = 1;
    qint64 chosen_ = -1;
};

} // namespace velmo::goods
