#pragma once
#include "members/advquery.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace velmo::members {

// A pick list that fills itself each time it drops down.
class FillingComboBox : public QComboBox {
    Q_OBJECT
public:
    using Fill = std::function<QStringList()>;
    FillingComboBox(Fill fill, QWidget* parent = nullptr);
    void showPopup() override;

private:
    Fill fill_;
};

// "高级查询": narrows a member list by sixteen criteria. It shows no rows
// itself: the list it was given shows the result.
class TgjcxForm : public QDialog {
    Q_OBJECT
public:
    explicit TgjcxForm(db::Connection& c, QWidget* parent = nullptr);

    // Every criterion cleared, then shown modally; "确定" replaces the
    // filter of `members`. True when the filter was applied.
    bool run(db::Dataset& members);
    // Empties and unticks every criterion.
    void clearAll();
    // The ticked criteria as they stand.
    AdvancedCriteria criteria() const;

    QCheckBox* CheckBox[16];
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit9;
    ui::CountEdit *Edit5, *Edit6, *Edit7, *Edit8, *Edit10;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6;
    ui::OptionalDateEdit *DateEdit1, *DateEdit2, *DateEdit3, *DateEdit4, *DateEdit5, *DateEdit6;
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

private:
    db::Connection& c_;
    db::Dataset* members_ = nullptr;
};

} // namespace velmo::members
