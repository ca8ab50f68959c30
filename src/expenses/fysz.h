#pragma once
#include "access/session.h"
#include "platform/ui/numberedit.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace velmo::expenses {

// "日常支出" entry dialog: one expense added or changed.
class TfyszForm : public QDialog {
    Q_OBJECT
public:
    explicit TfyszForm(access::Session& session, QWidget* parent = nullptr);
    void prepareAdd();
    // False when the expense is gone.
    bool prepareEdit(qint64 id);
    qint64 savedId() const { return saved_; }

    QComboBox* ComboBox1;          // 名称 (items only)
    ui::MoneyEdit* CurrencyEdit1;  // 费用金额
    QComboBox* ComboBox2;          // 经办人 (editable)
    QLineEdit* Edit1;              // 备注
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();

private:
    void fillLists();
    access::Session& session_;
    std::optional<qint64> id_;   // editing; none while adding
    qint64 saved_ = -1;
};

} // namespace velmo::expenses
