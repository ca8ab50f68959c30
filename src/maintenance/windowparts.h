#pragma once
#include "access/session.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo::maintenance {

// The window the backup and the restore share: a large centred title
// (Label1), the captioned path box (Label2, Edit1) and the buttons choose
// (BitBtn2), act (BitBtn1) and cancel (BitBtn3, which rejects), at a fixed
// size. The window turns Enter into Tab itself once all its children are there.
class PathDialog : public QDialog {
    Q_OBJECT
public:
    // The menu entry after its permission check: the path box starts at the
    // backup folder beside the program, then the window opens.
    void run();

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;

protected:
    PathDialog(QWidget* parent, const QString& title, const QString& caption, const QString& choose,
               const QString& act);
};

// After a window closed and opened the connection again (on a new file or the
// old one): the front desk re-reads itself from the file now live. A database
// error there is shown; the window goes on to report its own outcome.
void resetFrontDesk(access::Session& session, const std::function<void()>& reset);

} // namespace velmo::maintenance
