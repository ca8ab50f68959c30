/*
 * Lists current stock and narrows it by category and product name, with printing, export and a
 * detail window for the selected product. prepare() loads the whole list once when the window
 * opens; searches after that only filter the loaded rows and do not read the database. The detail
 * window and the report take their data from the same dataset. done() clears the filter and closes
 * it.
 */
#include "goods/kccx.h"

#include "goods/goodsreports.h"
#include "goods/stockqueries.h"
#include "platform/db/error.h"
#include "platform/quantity.h"
#include "platform/ime/ime.h"
#include "platform/ui/csv.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/toolstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::goods {

TkccxForm::TkccxForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_kccx(session.dm().mainADOC(), sql::kStock, this), session_(session) {
    setObjectName("kccxForm");
    setWindowTitle(QStringLiteral("当前库存查询"));
    setFixedSize(760, 480);
    ui::setFixedDialogFlags(this);
    showQuantities(ADODS_kccx, {"库存量", "销售总数"});
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("查看明细"), QStyle::SP_FileDialogInfoView, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("查询"), this);
    // Enter in a search box already searches through returnPressed. As an auto-default button, 查询
    // would also be clicked by the dialog for the same key press and the search would run twice.
    BitBtn1->setAutoDefault(false);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_kccx, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4});
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    search->addWidget(Edit1);
    search->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    search->addWidget(Edit2);
    search->addWidget(BitBtn1);
    search->addStretch();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(strip);
    v->addLayout(search);
    v->addWidget(DBGrid1, 1);
    // Created once as a child of this window, which owns it, and reused for each product looked
    // up.
    kcxxqkForm = new TkcxxqkForm(session.dm().mainADOC(), this);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TkccxForm::BitBtn1Click);
    // Enter in either search box searches, as 查询 does.
    for (QLineEdit* e : {Edit1, Edit2}) ui::connectGuarded(e, &QLineEdit::returnPressed, this, &TkccxForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TkccxForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TkccxForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TkccxForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &QDialog::reject);
    ime::targets(this, {"Edit1", "Edit2"});
}

// The old filter is removed before the reload, so the list starts complete and matches the search
// boxes emptied below.
void TkccxForm::prepare() {
    ADODS_kccx.clearFilter();
    ADODS_kccx.reopen();
    ui::layoutColumns(DBGrid1, {{"商品编号", 80}, {"商品名称", 120}, {"单位", 60}, {"库存量", 80}, {"销售总数", 80},
                                {"预售单价", 80}, {"备注", 200}},
                      {"商品类别"});
    Edit1->clear();
    Edit2->clear();
}

void TkccxForm::run() { ui::execPrepared(*this, [this] { prepare(); }); }

void TkccxForm::done(int r) {
    ADODS_kccx.clearFilter();
    ADODS_kccx.close();
    QDialog::done(r);
}

void TkccxForm::BitBtn1Click() {
    const QString cat = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    // With both boxes empty, or holding only spaces, the full list comes back.
    if (cat.isEmpty() && name.isEmpty()) {
        ADODS_kccx.clearFilter();
        return;
    }
    // Both conditions must hold, and an empty one lets any row through: category "饮料" with no name
    // keeps all rows whose category contains 饮料, and adding the name "茶" keeps only those that
    // also have 茶 in their name. The two texts are captured by value because the filter is kept
    // after this method returns.
    ADODS_kccx.setFilter([cat, name](const db::Dataset& ds, const db::Dataset::Row& r) {
        return (cat.isEmpty() || db::containsLiteral(ds.field(r, "商品类别").toString(), cat)) &&
               (name.isEmpty() || db::containsLiteral(ds.field(r, "商品名称").toString(), name));
    });
}

void TkccxForm::SpeedButton1Click() {
    // A negative index means no current record, for example when the filter leaves no rows, and
    // then no detail window opens. The index is used directly on the dataset, so it has to come
    // from currentRecord and not from the grid's own row number.
    const int r = ui::currentRecord(DBGrid1, ADODS_kccx);
    if (r < 0) return;
    kcxxqkForm->run(ADODS_kccx.text(r, "商品编号"), ADODS_kccx.text(r, "商品名称"), ADODS_kccx.text(r, "单位"),
                    Quantity::fromStored(ADODS_kccx.value(r, "库存量")).toString());
}

// The dataset itself is handed over, with its current filter still set.
void TkccxForm::SpeedButton2Click() { TkccxreportForm::QuickRep1Preview(ADODS_kccx); }

void TkccxForm::SpeedButton3Click() { ui::exportGridToCsv(DBGrid1, QStringLiteral("库存查询"), this); }

} // namespace velmo::goods
