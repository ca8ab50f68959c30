/*
 * Lets the user pick a coach from a grid and writes the choice to one member. run remembers the
 * member's card, loads the coaches and blocks until the dialog ends; the select button or a double
 * click does the write in between. The outcome travels back through saved_, not through the dialog
 * result.
 */
#include "coaching/xzjl.h"

#include "coaching/packages.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "staff/staffpicks.h"

#include <QVBoxLayout>

namespace velmo::coaching {

TxzjlForm::TxzjlForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_jlxx(session.dm().mainADOC(), staff::pickSql(staff::Pick::Coaches), this),
      session_(session) {
    setObjectName("xzjlForm");
    setWindowTitle(QStringLiteral("选择教练"));
    ui::setFixedDialogFlags(this);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_jlxx, this);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("选中"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    setFixedSize(540, 340);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TxzjlForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &TxzjlForm::DBGrid1DblClick);
    ui::centreOnScreen(this);
}

// The flag is reset at the start so that a result from an earlier run can't be returned when this
// one is cancelled.
bool TxzjlForm::run(const QString& card) {
    card_ = card;
    saved_ = false;
    ADODS_jlxx.reopen();
    ui::layoutColumns(DBGrid1, {{"姓名", 100}, {"职务", 100}, {"状态", 100}, {"备注", 180}});
    // Selecting the first coach lets the select button work at once. With no coaches there is no
    // current record, and BitBtn1Click returns without writing.
    if (ADODS_jlxx.found()) DBGrid1->setCurrentIndex(ADODS_jlxx.index(0, 0));
    ui::execModal(*this);
    ADODS_jlxx.close();
    return saved_;
}

void TxzjlForm::BitBtn1Click() {
    const int r = ui::currentRecord(DBGrid1, ADODS_jlxx);
    if (r < 0) return;
    // The name is read from the grid's dataset here, before the dataset is closed below.
    const auto o = setMemberCoach(session_.dm().mainADOC(), card_, ADODS_jlxx.text(r, "姓名"));
    if (!o) {
        // The panel re-reads the member gone, which clears it.
        ui::showRefusal(o.refusal, [this] { session_.dm().notifyMemberChanged(card_); });
    } else {
        // Set only after a successful write. The dialog is accepted after a refusal too, so
        // Accepted alone doesn't prove that a coach was stored.
        saved_ = true;
    }
    ADODS_jlxx.close();
    accept();
}

} // namespace velmo::coaching
