/*
 * Window for maintaining the expense items: a grid of the stored names with fields to add one and
 * a button to delete the selected one. The dataset is open only while the window is in use: run()
 * opens it and done() closes it. Adding and deleting go through addItem and removeItem, not
 * through the grid, so each change is followed by reopen() to show it.
 */
#include "expenses/fyxm.h"

#include "expenses/expenses.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace velmo::expenses {

using namespace expense_text;

TfyxmForm::TfyxmForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_fyxm(session.dm().mainADOC(), sql::kItems, this),
      session_(session) {
    setObjectName("fyxmForm");
    setWindowTitle(QStringLiteral("支出项目"));
    resize(360, 360);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    BitBtn1 = new QPushButton(QStringLiteral("增加"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("删除"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName("BitBtn3");
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    ui::setupGrid(DBGrid1);
    // The view does not own its model; the dataset is a member of this form.
    DBGrid1->setModel(&ADODS_fyxm);
    auto* f = new QFormLayout();
    f->addRow(QStringLiteral("类型名称："), Edit1);
    f->addRow(QStringLiteral("附加说明："), Edit2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2, BitBtn3}));
    v->addWidget(DBGrid1, 1);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfyxmForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfyxmForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// The column layout is applied again after each reopening, so it always follows the fresh result.
void TfyxmForm::reopen() {
    ADODS_fyxm.reopen();
    ui::layoutColumns(DBGrid1, {{"类型名称", 100}, {"附加说明", 150}});
}

void TfyxmForm::run() {
    reopen();
    Edit1->clear();
    Edit2->clear();
    ui::execModal(*this);
}

// Closing by button, Esc or the window frame ends here through reject(), which makes it the one
// place to release the dataset.
void TfyxmForm::done(int r) {
    ADODS_fyxm.close();
    QDialog::done(r);
}

void TfyxmForm::BitBtn1Click() {
    const auto out = addItem(session_.dm().mainADOC(), Edit1->text(), Edit2->text());
    // On a refusal the typed texts stay for correction; they are cleared only after the item is
    // stored.
    if (!out) {
        ui::showRefusal(out.refusal);
        Edit1->setFocus();
        return;
    }
    reopen();
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void TfyxmForm::BitBtn2Click() {
    const int r = ui::currentRecord(DBGrid1, ADODS_fyxm);
    // A negative index means no record is selected.
    if (r < 0) return;
    if (!ui::Msg::confirm(kAskDeleteItem)) return;
    // The name is taken from the dataset before reopen(), after which row r may be another item.
    removeItem(session_.dm().mainADOC(), ADODS_fyxm.text(r, "类型名称"));
    reopen();
}

} // namespace velmo::expenses
