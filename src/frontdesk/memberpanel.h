#pragma once
#include "data/qelvoDM.h"
#include "frontdesk/lookup.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace velmo::classes { class MemberClassesTab; }

namespace velmo::frontdesk {

// The front desk's member on display: the card box, the value labels, the
// photo and the member's history tabs with their grids. A passive view: it
// shows what it is given and reports its buttons as signals; whoever handles
// a signal (the main window, the lookup) decides and writes.
//
// The grids are bound to the data module's shared per-member datasets and
// keep their column layout whenever a dataset is reopened or filtered.
class MemberPanel : public QWidget {
    Q_OBJECT
public:
    explicit MemberPanel(data::TqelvoDMForm& dm, QWidget* parent = nullptr);

    // The member's history lists, in the order of their tabs.
    enum class List { Visits, Goods, Payments, Reminders, Exchanges, Packages, Lessons, Leave };
    // The class booking the "团课预约记录" list's cursor is on, 0 when none.
    qint64 currentClassBooking() const;
    classes::MemberClassesTab* classesTab() const { return TabSheet12; }
    // The record the list's grid cursor is on: -1 when the list is closed or
    // empty; the list's own current record when no cell is current.
    int currentRecord(List list) const;

    // The card box Edit1: where the next swipe goes.
    void focusCardBox();
    void clearCardBox();
    // A refused swipe stays on show, selected, so the next one replaces it.
    void selectCardText();

    // "打印小票": a check-in prints its ticket.
    bool printTicket() const;
    void setPrintTicket(bool on);

    // The history tab on show, 0 = "会员消费记录".
    void showTab(int index);

    // The coach's and the locker's pop-up menus, under their "…" buttons
    // (at the mouse when a click opened them).
    void popUpCoachMenu();
    void popUpLockerMenu();

    // Tab order through the panel's controls, starting after `before`: the
    // card row, the quick-search panel when there is one, the tab bar, then
    // each tab's grids and buttons. Returns the last control, for the caller
    // to go on from.
    QWidget* chainTabOrder(QWidget* before);

    // Keys the window binds to the panel's buttons by object name ("BitBtn5"):
    // the button's tooltip names the key. False when the panel has no such button.
    bool showKey(const QString& button, const QKeySequence& keys);
    // The tab holding the button comes to the front and the button is clicked
    // (nothing happens while it is disabled). False when there is no such button.
    bool press(const QString& button);

    // What the panel shows is read, never written, from outside: the value
    // labels (Label25 … Label43) and the photo (Image1/Image2) are private and
    // filled only by the presenter from the store. After a write a window
    // emits memberChanged(card) and the presenter re-reads the member.

    // The text of the value label Label25 … Label43 (empty outside).
    QString valueText(int number) const;
    // The caption beside a value label ("会员卡号：" for 25; empty outside).
    QString captionText(int number) const;
    // Path of the photo on display (`会员照片`); empty with the placeholder.
    QString photoPath() const { return photoPath_; }

    // The member on display is the card number in Label25; empty = none.
    QString card() const { return valueText(25); }
    bool hasMember() const { return !card().isEmpty(); }
    QString memberName() const { return valueText(26); }   // 会员姓名
    QString coach() const { return valueText(37); }        // 健身教练
    QString locker() const { return valueText(39); }       // 衣柜编号

    // No member: placeholder, empty card box and labels, every grid reopened
    // empty on the card number nobody has, the two per-member work tables emptied.
    void clear();

    // Only the presenter can make this key, so only it fills the labels.
    class FillKey {
        friend class MemberPresenter;
        FillKey() = default;
    };
    // The member's texts (in label order Label25 … Label43) and photo.
    void display(const MemberView& v, FillKey);
    // Display only: placeholder, empty card box and value labels.
    void clearLabels(FillKey) { clearLabels(); }
    // Column widths, hidden fields and centred titles of the eight grids.
    void layoutGrids();

    // Unattended desk: a swipe checks the member in. The card box's hint says which.
    void setUnattended(bool on);
    bool unattended() const { return unattended_; }

    // The quick-search panel (Panel17) goes between the member panel and the
    // tabs; it shows and hides itself.
    void setQuickSearchPanel(QWidget* panel);
    QWidget* quickSearchPanel() const { return quick_; }

    // The picture shown when a member has no photo (also for other windows).
    static QPixmap placeholderPicture(const QSize& size = QSize(112, 140));

    data::TqelvoDMForm& dm() { return dm_; }

signals:
    // Enter in Edit1 with a non-blank text; the text is trimmed.
    void cardEntered(const QString& card);
    void browseClicked();          // BitBtn1
    void addMemberClicked();       // BitBtn2
    void editMemberClicked();      // BitBtn3
    void cleared();                // BitBtn4, after clear()
    void photoDoubleClicked();     // Image2
    void coachButtonClicked();     // SpeedButton1
    void lockerButtonClicked();    // SpeedButton2
    void checkInClicked();         // BitBtn5
    void addSaleClicked();         // BitBtn6
    void returnGoodsClicked();     // BitBtn19
    void addPaymentClicked();      // BitBtn7
    void printPaymentsClicked();   // BitBtn8
    void buyCoachingClicked();     // BitBtn13
    void addLessonClicked();       // BitBtn15
    void addReminderClicked();     // BitBtn9
    void deleteReminderClicked();  // BitBtn10
    void addExchangeClicked();     // BitBtn11
    void deleteExchangeClicked();  // BitBtn12
    void addLeaveClicked();        // BitBtn16
    void deleteLeaveClicked();     // BitBtn17
    void endLeaveClicked();        // BitBtn18 or a double-click on DBGrid8
    void bookClassClicked();       // BitBtn20 "预约团课"
    void cancelClassClicked();     // BitBtn21 "取消预约"
    // A pop-up menu item, by its object name: N40 "衣柜续费", N41 "会员退柜",
    // N42 "删除登记", N43 "选择教练", N44 "清除教练".
    void menuItemChosen(const QString& item);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void clearLabels();
    // The class bookings' list follows the member while its tab is on show.
    void refreshClasses();
    // Value labels wide enough for the longest value they show in the font they have now.
    void fitValueWidths();
    // Placeholder first; the photo instead when `path` names an existing file.
    void showPhoto(const QString& path);
    QFrame* buildPanel16();
    QTabWidget* buildTabs();
    void bindGrid(QTableView* grid, db::Dataset& ds);
    void layoutGrid(QTableView* grid);
    // One of the panel's push or tool buttons by object name; null when none.
    QAbstractButton* buttonNamed(const QString& name) const;

    data::TqelvoDMForm& dm_;
    // Controls: reached from outside only through the members above; tests
    // find them by object name.
    // --- Member panel Panel16 ---
    QLineEdit* Edit1;                 // card box "输入会员卡号："
    QPushButton* BitBtn1;             // "浏览会员"
    QPushButton* BitBtn2;             // "添加会员"
    QPushButton* BitBtn3;             // "修改会员"
    QPushButton* BitBtn4;             // "清除信息"
    QToolButton* SpeedButton1;        // beside the coach value Label37
    QToolButton* SpeedButton2;        // beside the locker value Label39

    // --- Member tabs PageControl2 ---
    QTabWidget* PageControl2;
    QTableView* DBGrid1;              // visits        ADODS_tmphydj
    QTableView* DBGrid2;              // goods bought  ADOQ_hyxf
    QTableView* DBGrid3;              // payments      ADOQ_hyczjl
    QTableView* DBGrid4;              // reminders     ADODS_hytx
    QTableView* DBGrid5;              // exchanges     ADOQ_dhsp
    QTableView* DBGrid6;              // packages      ADOQ_sjhzjl
    QTableView* DBGrid7;              // lessons       ADOQ_xfsjjl
    QTableView* DBGrid8;              // leave         ADOQ_hyqjhykh
    QPushButton* BitBtn5;             // "健身登记"
    QCheckBox* CheckBox1;             // "打印小票"
    QPushButton* BitBtn6;             // "增加消费" (goods)
    QPushButton* BitBtn19;            // "会员退货"
    QPushButton* BitBtn7;             // "增加交费"
    QPushButton* BitBtn8;             // "打印"
    QPushButton* BitBtn13;            // "购买私教"
    QPushButton* BitBtn15;            // "增加消费" (lessons)
    QPushButton* BitBtn9;             // "增加提醒"
    QPushButton* BitBtn10;            // "删除提醒"
    QPushButton* BitBtn11;            // "增加商品"
    QPushButton* BitBtn12;            // "删除商品"
    QPushButton* BitBtn16;            // "会员请假"
    QPushButton* BitBtn17;            // "删除请假"
    QPushButton* BitBtn18;            // "会员销假" (also a double-click on DBGrid8)

    // --- Pop-up menus ---
    QMenu* PopupMenu1;                // locker: N40 "衣柜续费", N41 "会员退柜"
    QMenu* PopupMenu2;                // visit list DBGrid1: N42 "删除登记"
    QMenu* PopupMenu3;                // coach: N43 "选择教练", N44 "清除教练"
    QAction *N40, *N41, *N42, *N43, *N44;

    // Containers and display widgets: found by object name in tests, never
    // reached from outside.
    QFrame* Panel16 = nullptr;
    QFrame* Panel20 = nullptr;        // photo box "（会员照片）"
    classes::MemberClassesTab* TabSheet12 = nullptr;   // "团课预约记录"
    QString classesShown_;            // the card its list was read for
    QWidget *TabSheet6 = nullptr, *TabSheet7 = nullptr, *TabSheet8 = nullptr, *TabSheet9 = nullptr,
            *TabSheet10 = nullptr, *TabSheet11 = nullptr;
    QLabel* Image1 = nullptr;         // placeholder picture
    QLabel* Image2 = nullptr;         // the member's photo
    QString photoPath_;
    std::array<QLabel*, 19> values_{};
    std::array<QLabel*, 19> captions_{};
    QVBoxLayout* root_ = nullptr;
    QWidget* quick_ = nullptr;
    bool unattended_ = false;
};

} // namespace velmo::frontdesk
