#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace velmo::members {

class ThyxxlrForm;
class ThyzxForm;
class ThyhkForm;
class TtzdqrqForm;
class TgjcxForm;

// "会员基本信息": the member register with its maintenance operations.
// The caller has checked "会员管理".
class ThyxxForm : public QDialog {
    Q_OBJECT
public:
    ThyxxForm(access::Session& session, ThyxxlrForm* enrol, QWidget* parent = nullptr);
    ~ThyxxForm() override;

    void run();
    // Fills the tree and opens the list on the active members, its first rows
    // at once (the rest arrive from the event loop); run() then shows the window.
    void openList();

    // The payment dialog's register entry: the member `card`, then `reopen`
    // after a payment. Unset, "会员交费" does nothing.
    using PaymentOpener = std::function<void(const QString& card, std::function<void()> reopen)>;
    void setPaymentOpener(PaymentOpener f) { payment_ = std::move(f); }

    ThyhkForm& cardChangeForm() { return *hyhk_; }
    TgjcxForm& queryForm() { return *gjcx_; }
    TtzdqrqForm& correctionForm() { return *tzdqrq_; }
    ThyzxForm& cancelForm() { return *hyzx_; }

    db::Dataset ADODS_hyxx;   // data::memberListSql()

    QTreeWidget* TreeView1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton *BitBtn1, *BitBtn2;
    QTableView* DBGrid1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6,
        *SpeedButton7, *SpeedButton8, *SpeedButton9;
    QMenu* PopupMenu1;
    QAction *N1, *N2, *N3;

    // The card number of the grid's current row, "" when none.
    QString currentCard() const;

    void CheckBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void TreeView1Click(QTreeWidgetItem* item);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void SpeedButton9Click();   // 导入
    void N1Click();
    void N2Click();
    void N3Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    db::Dataset::Filter baseFilter(const QString& type) const;
    void applyBaseFilter(const QString& type);
    void layoutGrid();
    // Reads the list again and selects `select` (default: the member current now).
    void reopenList(const QString& select = QString());
    void fillTree();
    // After a dialog on `card`: the list is read again when it changed the
    // member or found it gone.
    void reopenAfter(bool changed, const QString& card);
    // Selects the member's row, now or when it arrives.
    void selectCard(const QString& card);
    QMetaObject::Connection selectOnArrival_;
    access::Session& session_;
    ThyxxlrForm* enrol_;
    ThyzxForm* hyzx_;
    ThyhkForm* hyhk_;
    TtzdqrqForm* tzdqrq_;
    TgjcxForm* gjcx_;
    PaymentOpener payment_;
    QString typeFilter_;
};

} // namespace velmo::members
