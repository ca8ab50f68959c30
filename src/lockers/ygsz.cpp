/*
 * Runs the window for setting up lockers by joining a toolbar and a grid to a shared list editor.
 * The constructor gives that editor callbacks holding the locker-specific parts: preparing the
 * entry form, refusing to delete a rented locker, and deleting. Add, edit and delete then go
 * through the list editor, and a save in the entry form makes it reload the list. Decisions about
 * a rented locker read the stored record by its id, since the grid may be out of date.
 */
#include "lockers/ygsz.h"

#include "lockers/lockerlists.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/toolstrip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::lockers {

using namespace setup_text;

TygszForm::TygszForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADODS_ygsz(session.dm().mainADOC(),
                 sql::kLockers, this),
      session_(session) {
    setObjectName("ygszForm");
    setWindowTitle(QStringLiteral("衣柜设置"));
    ui::setFixedDialogFlags(this);
    setFixedSize(660, 420);

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("增加衣柜"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改衣柜"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除衣柜"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}, 2);

    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_ygsz, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(strip);
    v->addWidget(DBGrid1, 1);

    // Created before the setup below, which copies this pointer and would otherwise hand the list
    // editor an unset one.
    zjygForm = new TzjygForm(session_.dm().mainADOC(), this);

    ui::ListEditor::Setup s;
    s.cursorField = QStringLiteral("衣柜编号");
    s.layout = [this] { layoutGrid(); };
    s.editor = zjygForm;
    s.prepareAdd = [this] { zjygForm->prepareForSeries(); };
    // Returning false tells the list editor that the locker no longer exists; the form is then
    // left unprepared.
    s.prepareEdit = [this](qint64 key) {
        const auto l = lockerById(session_.dm().mainADOC(), key);
        if (l) zjygForm->prepareForEditing(*l);
        return l.has_value();
    };
    s.goneText = kLockerGone;
    // An empty string means no objection. A locker that has vanished also gives one, which leaves
    // that case to deleteLocker().
    s.deleteRefusal = [this](int row) {
        const auto l = lockerById(session_.dm().mainADOC(), ADODS_ygsz.integer(row, "编号"));
        return l && l->rented() ? kRentedNoDelete : QString();
    };
    // Passes on the text of the refusal from deleteLocker(), so the list editor needs no knowledge
    // of lockers.
    s.remove = [this](qint64 key) { return deleteLocker(session_.dm().mainADOC(), key).refusal.text; };
    list = new ui::ListEditor(DBGrid1, ADODS_ygsz, s, this);

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TygszForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TygszForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TygszForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TygszForm::SpeedButton4Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });
    // Has to follow the creation of list, which is the receiver.
    connect(zjygForm, &TzjygForm::saved, list, &ui::ListEditor::reloadAt);

    ui::centreOnScreen(this);
}

void TygszForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"衣柜编号", 100}, {"衣柜名称", 120}, {"押金", 100}, {"状态", 100}, {"备注", 204}},
                      {"编号"});
}

void TygszForm::run() {
    list->open();
    ui::execModal(*this);
    // Also covers closing from the title bar, which skips SpeedButton4Click().
    ADODS_ygsz.close();
}

void TygszForm::SpeedButton1Click() { list->add(); }

void TygszForm::SpeedButton2Click() {
    const int r = list->currentRow();
    if (r < 0) return;
    // The stored state decides, not the row as fetched.
    const auto l = lockerById(session_.dm().mainADOC(), ADODS_ygsz.integer(r, "编号"));
    // A rented locker is turned away before the form opens. One that is gone passes this test and
    // is caught by prepareEdit, which looks it up again.
    if (l && l->rented()) {
        ui::Msg::warning(kRentedNoEdit);
        return;
    }
    list->edit();
}

void TygszForm::SpeedButton3Click() { list->remove(); }

void TygszForm::SpeedButton4Click() {
    ADODS_ygsz.close();
    reject();
}

} // namespace velmo::lockers
