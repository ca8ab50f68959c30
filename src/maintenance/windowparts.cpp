/*
 * Holds what several maintenance windows share: a dialog that asks for a path, and the step that
 * lets the front desk re-read its data after a connection was reopened. The dialog builds its
 * widgets once and gets its starting folder at each opening.
 */
#include "maintenance/windowparts.h"

#include "maintenance/dbmaintenance.h"
#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmo::maintenance {

PathDialog::PathDialog(QWidget* parent, const QString& title, const QString& caption, const QString& choose,
                       const QString& act)
    : QDialog(parent) {
    QDialog* window = this;
    window->setWindowTitle(title);
    ui::setFixedDialogFlags(window);
    window->setFixedSize(420, 190);

    Label1 = new QLabel(title, window);
    Label1->setObjectName("Label1");
    // The title grows by 8 pixels or 6 points, whichever unit the font uses: 14 pixels become 22,
    // 10 points become 16.
    QFont big = Label1->font();
    // The program font is sized in pixels (pointSize() is -1 then).
    if (big.pixelSize() > 0) big.setPixelSize(big.pixelSize() + 8);
    else big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(caption, window);
    Label2->setObjectName("Label2");
    Edit1 = new QLineEdit(window);
    Edit1->setObjectName("Edit1");
    Label2->setBuddy(Edit1);
    BitBtn2 = new QPushButton(choose, window);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1 = new QPushButton(act, window);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn3 = new QPushButton(QStringLiteral("取消"), window);
    BitBtn3->setObjectName("BitBtn3");

    auto* row = new QHBoxLayout();
    row->addWidget(Label2);
    row->addWidget(Edit1, 1);
    auto* v = new QVBoxLayout(window);
    v->setContentsMargins(24, 12, 24, 16);
    v->addWidget(Label1);
    v->addStretch();
    v->addLayout(row);
    v->addStretch();
    v->addLayout(ui::centredButtons({BitBtn2, BitBtn1, BitBtn3}, 16));
    // Only cancel is connected here. Choosing a path and acting on it are left to the class that
    // derives from this dialog.
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, window, &QDialog::reject);
}

// Puts the offered folder back on every opening, so a path typed earlier is not kept. The act
// button is enabled again in case an earlier run left it disabled.
void PathDialog::run() {
    Edit1->setText(offeredBackupFolder());
    BitBtn1->setEnabled(true);
    ui::execModal(*this);
}

// Safe to call with an empty `reset`.
void resetFrontDesk(access::Session& session, const std::function<void()>& reset) {
    // Without an open connection there is nothing to re-read, so the reset is skipped.
    if (!reset || !session.dm().connected()) return;
    try {
        reset();
    } catch (const db::DbError& e) {
        // A DbError ends here and does not reach the caller, which can still show its own result;
        // other exceptions pass through.
        ui::showDbError(e);
    }
}

} // namespace velmo::maintenance
