/*
 * Shows the coaching items in a grid and lets the user add, change and delete them. run opens the
 * dataset, blocks in the modal loop and closes the dataset afterwards. Adding and editing share
 * one child dialog, whose saved signal reloads the list at the saved item. A delete, or an edit
 * that wasn't saved, reloads the list here through the same reopenAt.
 */
#include "coaching/sjxmgl.h"

#include "coaching/coachingitems.h"
#include "coaching/sjxm.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/toolstrip.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::coaching {

// The dataset is declared before session_ and so is constructed first, which is why it takes its
// connection from the parameter and not from the member.
TsjxmglForm::TsjxmglForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_sjxm(session.dm().mainADOC(), sql::kItems, this), session_(session) {
    setObjectName("sjxmglForm");
    setWindowTitle(QStringLiteral("私教项目管理"));
    ui::setFixedDialogFlags(this);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("添加"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}, 2);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_sjxm, this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(strip);
    v->addWidget(DBGrid1, 1);
    setFixedSize(360, 360);
    sjxmForm = new TsjxmForm(session, this);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TsjxmglForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TsjxmglForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TsjxmglForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TsjxmglForm::SpeedButton4Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &TsjxmglForm::DBGrid1DblClick);
    connect(sjxmForm, &TsjxmForm::saved, this, [this](const QString& number) { reopenAt(number); });
    ui::centreOnScreen(this);
}

// A negative result means that no record is current; the edit and delete handlers then do nothing.
int TsjxmglForm::currentRow() const { return ui::currentRecord(DBGrid1, ADODS_sjxm); }

// Reloads the rows and then looks for the number, because row positions from before the reload may
// no longer hold. If several rows match, the last one is selected.
void TsjxmglForm::reopenAt(const QString& number, int fallbackRow) {
    ADODS_sjxm.reopen();
    ui::layoutColumns(DBGrid1, {{"项目编号", 90}, {"项目名称", 123}, {"项目单价", 90}});
    int row = -1;
    for (int r = 0; r < ADODS_sjxm.recordCount(); ++r)
        if (ADODS_sjxm.text(r, "项目编号") == number) row = r;
    // Without a match the old position is kept as far as the list still reaches: after deleting
    // row 4 of five rows (0 to 4), min(4, 3) selects row 3. An empty list gives -1 and no
    // selection.
    if (row < 0) row = std::min(fallbackRow, ADODS_sjxm.recordCount() - 1);
    if (row >= 0) DBGrid1->setCurrentIndex(ADODS_sjxm.index(row, 0));
}

void TsjxmglForm::run() {
    reopenAt(QString());
    ui::execModal(*this);
    ADODS_sjxm.close();
}

// No reload is needed after the dialog returns: a save has already triggered one through the saved
// signal, and a cancel changed nothing.
void TsjxmglForm::SpeedButton1Click() {
    sjxmForm->prepareForAdding();
    ui::execModal(*sjxmForm);
}

void TsjxmglForm::SpeedButton2Click() {
    const int r = currentRow();
    if (r < 0) return;
    // The stored row is edited, not the one fetched when the list opened.
    const auto item = itemByNumber(session_.dm().mainADOC(), ADODS_sjxm.text(r, "项目编号"));
    // The item can have disappeared since the list was loaded. The reload then drops it and keeps
    // the selection near the same position.
    if (!item) {
        ui::Msg::warning(item_text::kGone);
        reopenAt(QString(), r);
        return;
    }
    sjxmForm->prepareForEditing(*item);
    // Not saved (cancelled, or deleted meanwhile): the list as it is now.
    if (ui::execModal(*sjxmForm) != QDialog::Accepted) reopenAt(item->number, r);
}

// Passing the old row as fallback moves the selection to the item that followed the deleted one,
// or to the new last row.
void TsjxmglForm::SpeedButton3Click() {
    const int r = currentRow();
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    deleteItem(session_.dm().mainADOC(), ADODS_sjxm.text(r, "项目编号"));
    reopenAt(QString(), r);
}

// run closes the dataset once more when the modal loop ends, so a second close is a normal path.
void TsjxmglForm::SpeedButton4Click() {
    ADODS_sjxm.close();
    reject();
}

void TsjxmglForm::closeEvent(QCloseEvent* e) {
    ADODS_sjxm.close();
    QDialog::closeEvent(e);
}

} // namespace velmo::coaching
