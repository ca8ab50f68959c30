#include "frontdesk/quicksearch.h"

#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace velmo::frontdesk {

namespace {
const QString kCard = QStringLiteral("会员卡号");
const QString kName = QStringLiteral("会员姓名");

// After a reopen or a new filter the first member is the current one, as the
// list's cursor would be.
void selectFirst(QTableView* grid) {
    QAbstractItemModel* m = grid->model();
    if (m && m->rowCount() > 0) grid->setCurrentIndex(m->index(0, 0));
}
} // namespace

void filterMembers(db::Dataset& list, const QString& typed) {
    const QString text = typed.trimmed();
    // Setting the new filter replaces the old one in the same pass, so there
    // is no separate "switch off" pass over the whole list first.
    if (text.isEmpty()) list.clearFilter();
    else list.setContainsFilter({kCard, kName}, text);
}

void layoutMemberColumns(QTableView* grid) {
    ui::layoutColumns(grid, {{kCard, 75}, {kName, 75}, {QStringLiteral("会员类型"), 75},
                             {QStringLiteral("加入时间"), 75}, {QStringLiteral("备注说明"), 156}});
}

QuickSearchPanel::QuickSearchPanel(data::TqelvoDMForm& dm, QWidget* parent) : QFrame(parent), dm_(dm) {
    setObjectName(QStringLiteral("Panel17"));
    setFrameShape(QFrame::StyledPanel);

    Label1 = new QLabel(QStringLiteral("输入会员卡号或姓名："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    DBGrid9 = new QTableView(this);
    DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
    ui::setupGrid(DBGrid9, ui::GridVariant::Standard, /*rowSelect=*/false);
    BitBtn14 = ui::dialogButton("BitBtn14", QStringLiteral("选中"), this);
    BitBtn20 = ui::dialogButton("BitBtn20", QStringLiteral("取消"), this);
    // Outside a dialog a button only takes Enter when asked to.
    BitBtn14->setAutoDefault(true);
    BitBtn20->setAutoDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn14);
    bottom->addWidget(BitBtn20);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(top);
    box->addWidget(DBGrid9, 1);
    box->addLayout(bottom);

    // Keyboard path: type, Enter to the list, arrows, Enter to "选中", Enter.
    setTabOrder(Edit2, DBGrid9);
    setTabOrder(DBGrid9, BitBtn14);
    setTabOrder(BitBtn14, BitBtn20);
    ui::enterAsTab(this);

    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    ui::connectGuarded(DBGrid9, &QTableView::doubleClicked, this, [this] { DBGrid9DblClick(); });
    ui::connectGuarded(BitBtn14, &QPushButton::clicked, this, [this] { BitBtn14Click(); });
    ui::connectGuarded(BitBtn20, &QPushButton::clicked, this, [this] { BitBtn20Click(); });
    // Once after the commits of one operation, not once per member it touched.
    connect(&dm_, &data::TqelvoDMForm::memberChanged, this, [this] {
        if (rereadDue_ || DBGrid9->model() != &dm_.ADODS_jsrxx) return;
        rereadDue_ = true;
        QTimer::singleShot(0, this, [this] {
            try {
                reread();
            } catch (const db::DbError& e) {
                ui::showDbError(e);
            }
        });
    });

    hide();
}

void QuickSearchPanel::reread() {
    rereadDue_ = false;
    db::Dataset& list = dm_.ADODS_jsrxx;
    if (DBGrid9->model() != &list || !list.isOpen()) return;
    const int row = ui::currentRecord(DBGrid9, list);
    const QString card = row < 0 ? QString() : list.text(row, kCard);
    list.reopen();   // the search filter stays
    layoutMemberColumns(DBGrid9);
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.text(r, kCard) == card) {
            DBGrid9->setCurrentIndex(list.index(r, 0));
            return;
        }
    selectFirst(DBGrid9);
}

void QuickSearchPanel::open() {
    db::Dataset& list = dm_.ADODS_jsrxx;
    list.close();
    list.clearFilter();  // on the closed list: no pass over old rows
    list.open();
    // The grid is bound only while the panel is in use: a hidden panel reads
    // nothing again after a change and ignores typing.
    DBGrid9->setModel(&list);
    layoutMemberColumns(DBGrid9);
    {
        const QSignalBlocker quiet(Edit2);  // the list is already unfiltered
        Edit2->clear();
    }
    selectFirst(DBGrid9);
    show();
    Edit2->setFocus(Qt::OtherFocusReason);
}

void QuickSearchPanel::Edit2Change() {
    if (DBGrid9->model() != &dm_.ADODS_jsrxx) return;  // not opened: nothing to narrow
    filterMembers(dm_.ADODS_jsrxx, Edit2->text());
    selectFirst(DBGrid9);
}

void QuickSearchPanel::BitBtn14Click() {
    const int row = ui::currentRecord(DBGrid9, dm_.ADODS_jsrxx);
    if (row < 0) return;
    emit memberChosen(dm_.ADODS_jsrxx.text(row, kCard));
    closeList();
    hide();
}

void QuickSearchPanel::BitBtn20Click() {
    closeList();
    hide();
}

void QuickSearchPanel::closeList() {
    db::Dataset& list = dm_.ADODS_jsrxx;
    if (DBGrid9->model() == &list) {
        list.close();
        list.clearFilter();
    }
    DBGrid9->setModel(nullptr);
}

} // namespace velmo::frontdesk
