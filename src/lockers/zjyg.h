#pragma once
#include "lockers/lockersetup.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace velmo::ui { class MoneyEdit; }

namespace velmo::lockers {

// The locker editor "衣柜信息": a numbered series of new lockers (mode 1) or
// one locker's number, name, deposit, status and remark (mode 0).
class TzjygForm : public QDialog {
    Q_OBJECT
public:
    explicit TzjygForm(db::Connection& conn, QWidget* parent = nullptr);

    void prepareForSeries();
    void prepareForEditing(const Locker& l);
    int mode() const { return mode_; }
    qint64 lockerId() const { return id_; }

    QGroupBox* GroupBox1;      // "衣柜设置"
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit* Edit1;          // 起始编号 / 衣柜编号
    QLineEdit* Edit2;          // 结束编号 / 衣柜名称
    QLineEdit* Edit3;          // 编号前缀
    ui::MoneyEdit* CurrencyEdit1;   // 押金
    QComboBox* ComboBox1;      // 状态
    QPlainTextEdit* Memo1;     // 备注
    QPushButton* BitBtn1;      // 确定
    QPushButton* BitBtn2;      // 取消

    void BitBtn1Click();

signals:
    // After a save: the key of the locker edited, or of the first of a series.
    void saved(qint64 id);

private:
    void place(bool series);
    db::Connection& conn_;
    QGridLayout* grid_;
    QValidator* digits_;
    int mode_ = 0;
    qint64 id_ = 0;
};

} // namespace velmo::lockers
