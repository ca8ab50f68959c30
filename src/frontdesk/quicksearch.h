#pragma once
#include "data/qelvoDM.h"

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmo::frontdesk {

// The member list search both the quick-search panel and the member picker
// use: the typed text trimmed; empty shows every member, otherwise the members
// whose card number or name contains the text literally. One pass over the
// fetched rows, whatever was filtered before.
void filterMembers(db::Dataset& list, const QString& typed);

// Lays out a grid over the member list: standard drawing, fixed row heights,
// titles centred, card number, name, type and join date 75 px, remarks 156 px.
void layoutMemberColumns(QTableView* grid);


// The quick-search panel of the front desk (object name "Panel17"): find a
// member by part of the card number or name and put it on display. Hidden
// until open(); it works on the shared member list ADODS_jsrxx of the data
// module, which it opens on open() and closes when it hides. While it is in
// use the list follows the members changed meanwhile.
class QuickSearchPanel : public QFrame {
    Q_OBJECT
public:
    explicit QuickSearchPanel(data::TqelvoDMForm& dm, QWidget* parent = nullptr);

    // "浏览会员": open the member list, lay out the columns, clear the search
    // text, show the panel with the focus in the search field.
    void open();

    QLabel* Label1;        // "输入会员卡号或姓名："
    QLineEdit* Edit2;      // search text
    QTableView* DBGrid9;   // the member list
    QPushButton* BitBtn14; // "选中"
    QPushButton* BitBtn20; // "取消"

    // Every change of the search text narrows the list.
    void Edit2Change();
    // "选中" (also a double-click on the grid): nothing when the list is
    // closed or empty; else memberChosen with the current row's card number,
    // then the filter is removed, the list closed and the panel hidden.
    void BitBtn14Click();
    // "取消": remove the filter, close the list, hide the panel.
    void BitBtn20Click();
    void DBGrid9DblClick() { BitBtn14Click(); }

signals:
    // The operator chose this member. The receiver shows it as a card lookup
    // does (the member exists; no unattended check-in from here) and clears
    // the card field. Emitted while the list is still open.
    void memberChosen(const QString& card);

private:
    void closeList();
    // A member added, renamed, renumbered or deleted while the panel is in
    // use (from the windows the desk opens beside it): the list is read
    // again, keeping the search and the member the cursor is on.
    void reread();
    data::TqelvoDMForm& dm_;
    bool rereadDue_ = false;
};

} // namespace velmo::frontdesk
