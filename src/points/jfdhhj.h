#pragma once
#include "platform/db/connection.h"
#include "platform/ui/numberedit.h"
#include "points/exchange.h"

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

namespace velmo::points {

// A label that acts as a link ("点击这里设置").
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// "积分兑换会籍": points into days of membership, as one basket line whose
// remark fixes the days it bought.
class TjfdhhjForm : public QDialog {
    Q_OBJECT
public:
    explicit TjfdhhjForm(db::Connection& c, QWidget* parent = nullptr);
    // The days are counted from `base` (the expiry plus the days already in
    // the basket). On "确定" appends the line and returns its points.
    std::optional<qint64> run(qint64 available, const QDate& base, const Rate& rate);

    // The other-settings window opened by the link; returns the saved rate,
    // nothing when it was not saved (or refused). Set by the program.
    using SettingsOpener = std::function<std::optional<Rate>()>;
    void setSettingsOpener(SettingsOpener f) { opener_ = std::move(f); }
    // The rate saved in the settings window.
    void setRate(const Rate& r);

    QLabel *Label2, *Label4, *Label7;   // 可用积分, 兑换比率, result
    ui::CountEdit* Edit1;               // 兑换积分
    LinkLabel* Label6;                  // 点击这里设置
    QPushButton *BitBtn1, *BitBtn2;

    void Edit1Change();
    void Label6Click();
    void BitBtn1Click();

private:
    db::Connection& c_;
    qint64 available_ = 0;
    QDate base_;
    Rate rate_;
    SettingsOpener opener_;
    std::optional<qint64> added_;
};

} // namespace velmo::points
