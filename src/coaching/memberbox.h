#pragma once
#include "platform/db/connection.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace velmo::coaching {

// The "会员信息" box both coaching windows open with: the card number (not
// editable; the search button beside it picks a member), name, type, expiry,
// coaching lessons left and status.
struct MemberBox {
    MemberBox(QWidget* parent, const char* searchName);
    // Shows the member of `card` ("" or unknown: empty values, 0 lessons).
    void show(db::Connection& c, const QString& card);

    QGroupBox* box;
    QLineEdit* Edit1;
    QToolButton* search;
    QLabel *Label12, *Label13, *Label14, *Label15, *Label16;   // name, type, expiry, lessons left, status
};

} // namespace velmo::coaching
