#pragma once
#include "access/session.h"
#include "classes/booking.h"

#include <QDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <optional>

namespace velmo::classes {

// "预约团课": the classes of the next 7 days that have not begun, with their
// places and the member's own bookings marked; a full class offers 候补.
class TtkyyForm : public QDialog {
    Q_OBJECT
public:
    explicit TtkyyForm(access::Session& session, QWidget* parent = nullptr);

    struct Choice {
        qint64 session = 0;
        bool waitIfFull = false;
    };
    // The class chosen for `card`, nothing when cancelled.
    std::optional<Choice> pick(const QString& card, const QString& name);

    QTableView* DBGrid1;
    QPushButton *BitBtn1, *BitBtn2;   // 预约, 取消

    void BitBtn1Click();
    const std::vector<OpenClass>& shown() const { return shown_; }
    // The row of class `id` in the list, -1 when it is not offered.
    int rowOf(qint64 id) const;

private:
    access::Session& session_;
    QStandardItemModel model_;
    std::vector<OpenClass> shown_;
    std::optional<Choice> choice_;
};

} // namespace velmo::classes
