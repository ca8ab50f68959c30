#pragma once
#include "access/session.h"
#include "lockers/rental.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <optional>

namespace velmo::lockers {

// "会员衣柜退柜": ends a rental, refunds the deposit. No receipt.
class ThytgForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Management = 1, MemberPanel = 2 };
    explicit ThytgForm(access::Session& session, QWidget* parent = nullptr);

    // From the member panel: locker `number` of the member `card`, the renter
    // as shown. A locker another member rents is refused.
    bool runFromPanel(const QString& card, const QString& number, const QString& renter);
    bool runFromManagement(const Locker& l);

    Mode mode() const { return mode_; }
    const std::optional<ReturnDone>& lastReturn() const { return done_; }

    QLabel *Label6, *Label7, *Label8, *Label9, *Label10;   // number, name, deposit, renter, remark
    QPushButton* BitBtn1;   // 退柜
    QPushButton* BitBtn2;   // 取消

    void BitBtn1Click();

private:
    bool open(Mode mode, const Locker& l, const QString& shownName, const QString& renter);
    access::Session& session_;
    Mode mode_ = Mode::MemberPanel;
    QString number_;
    bool saved_ = false;
    std::optional<ReturnDone> done_;
};

} // namespace velmo::lockers
