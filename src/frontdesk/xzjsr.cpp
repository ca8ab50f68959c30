/*
 * Runs a modal member search and returns the chosen row as a value. pick() opens the dialog's own
 * list, binds it to the grid and waits in the modal loop; typing filters the list through
 * Edit1Change, and the confirm button or a double-click fills picked_ before accept(). The grid's
 * model doubles as the sign that a pick is running: Edit1Change and closeList compare it with
 * list_, and closeList unbinds it at the end.
 */
#include "frontdesk/xzjsr.h"

#include "frontdesk/quicksearch.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmo::frontdesk {

TxzjsrForm::TxzjsrForm(data::TqelvoDMForm& dm, QWidget* parent)
    : QDialog(parent), list_(dm.mainADOC(), dm.ADODS_jsrxx.sql()) {
    setObjectName(QStringLiteral("TxzjsrForm"));
    setWindowTitle(QStringLiteral("选择会员"));
    resize(532, 366);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ui::setupGrid(DBGrid1, ui::GridVariant::Standard, /*rowSelect=*/true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    Label1 = new QLabel(QStringLiteral("输入会员卡号或名称："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ime::target(Edit1);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("选中"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(Label1);
    bar->addWidget(Edit1, 1);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(DBGrid1, 1);
    box->addLayout(bar);

    // Keyboard path: type, Enter to the list, arrows, Enter to "选中", Enter.
    setTabOrder(Edit1, DBGrid1);
    setTabOrder(DBGrid1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    ui::enterAsTab(this);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

std::optional<PickedMember> TxzjsrForm::pick(Mode mode) {
    mode_ = mode;
    // The same dialog can serve many picks; without the reset, a cancelled one would return the
    // member chosen the time before.
    picked_.reset();
    db::Dataset& list = list_;
    list.close();
    list.clearFilter();  // on the closed list: no pass over old rows
    list.open();
    // The grid has no columns until a model is bound, so the layout has to follow setModel.
    DBGrid1->setModel(&list);
    layoutMemberColumns(DBGrid1);
    {
        // The search text of an earlier pick would no longer match the list.
        const QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    if (list.found()) DBGrid1->setCurrentIndex(list.index(0, 0));
    Edit1->setFocus(Qt::OtherFocusReason);

    // However the picker ends, the list is left unfiltered and closed.
    struct ListCloser {
        TxzjsrForm* form;
        // A destructor does the closing so that it also happens when execModal leaves by an
        // exception.
        ~ListCloser() { form->closeList(); }
    } closer{this};
    ui::execModal(*this);
    // The result is copied out before closer's destructor runs, so closing the list does not
    // affect it.
    return picked_;
}

void TxzjsrForm::Edit1Change() {
    db::Dataset& list = list_;
    if (DBGrid1->model() != &list) return;  // not picking: nothing to narrow
    filterMembers(list, Edit1->text());
    // Filtering can drop the row the cursor was on, so it moves to the first match.
    if (list.found()) DBGrid1->setCurrentIndex(list.index(0, 0));
}

void TxzjsrForm::BitBtn1Click() {
    db::Dataset& list = list_;
    const int row = ui::currentRecord(DBGrid1, list);
    if (row < 0) return;
    // The texts are taken while the list is still open; accept() then ends the modal loop and
    // pick() closes the list.
    picked_ = PickedMember{list.text(row, QStringLiteral("会员卡号")), list.text(row, QStringLiteral("会员姓名")),
                           list.text(row, QStringLiteral("会员类型"))};
    accept();
}

void TxzjsrForm::closeList() {
    db::Dataset& list = list_;
    if (DBGrid1->model() == &list) {
        list.close();
        list.clearFilter();
    }
    // With no model bound, later changes of the search text return early in Edit1Change.
    DBGrid1->setModel(nullptr);
}

} // namespace velmo::frontdesk
