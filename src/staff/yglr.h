#pragma once
#include "access/session.h"
#include "staff/employees.h"
#include "staff/zwlr.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace velmo::staff {

// The employee editor "员工信息": a new employee or the changes to one.
class TyglrForm : public QDialog {
    Q_OBJECT
public:
    explicit TyglrForm(access::Session& session, QWidget* parent = nullptr);

    // Positions from [职务], none chosen, state "正常", texts empty.
    void prepareForAdding();
    // The employee's values. A position or state the lists no longer offer
    // stays chosen, so saving keeps it unless another is picked.
    void prepareForEditing(const Employee& e);

    bool adding() const { return adding_; }
    qint64 editedId() const { return id_; }

    void BitBtn1Click();      // 确定
    void BitBtn2Click();      // 取消
    void SpeedButton1Click(); // 职务设置

    QLineEdit* Edit1;        // 员工姓名
    QComboBox* ComboBox1;    // 所任职务
    QToolButton* SpeedButton1;
    QLineEdit* Edit2;        // 联系电话
    QLineEdit* Edit3;        // 联系地址
    QComboBox* ComboBox2;    // 员工状态
    QLineEdit* Edit4;        // 备注
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    TzwlrForm* zwlrForm;

signals:
    // An employee was written: the list reopens.
    void saved(qint64 id);

private:
    void fillPositions(const QStringList& names, const QString& select);
    access::Session& session_;
    bool adding_ = true;
    qint64 id_ = 0;
};

} // namespace velmo::staff
