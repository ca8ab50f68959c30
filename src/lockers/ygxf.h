#pragma once
#include "access/session.h"
#include "lockers/rental.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace velmo::ui { class MoneyEdit; }

namespace velmo::lockers {

// "衣柜续费": moves a rented locker's end date and takes the renewal rent.
class TygxfForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Management = 1, MemberPanel = 2 };
    explicit TygxfForm(access::Session& session, QWidget* parent = nullptr);

    // From the member panel: locker `number` of the member `card`, the renter
    // as the panel shows the member. A locker another member rents is
    // refused. True when a renewal was saved.
    bool runFromPanel(const QString& card, const QString& number, const QString& renter);
    // From the locker management window, for its current locker.
    bool runFromManagement(const Locker& l);

    Mode mode() const { return mode_; }
    const std::optional<Renewal>& lastRenewal() const { return renewal_; }

    QLabel *Label6, *Label7, *Label8, *Label9, *Label10;   // number, name, renter, deposit, end
    QDateEdit* DateEdit1;        // 截止日期
    ui::MoneyEdit* CurrencyEdit1;   // 续费金额
    QLineEdit* Edit1;            // 备注信息
    QCheckBox* CheckBox1;        // 打印续费小票
    QPushButton* BitBtn1;        // 保存
    QPushButton* BitBtn2;        // 退出

    void BitBtn1Click();

private:
    bool open(Mode mode, const Locker& l, const QString& shownName, const QString& renter);
    access::Session& session_;
    Mode mode_ = Mode::MemberPanel;
    QString number_, shownName_, renter_;
    bool saved_ = false;
    std::optional<Renewal> renewal_;
};

} // namespace velmo::lockers
