#include "members/hyxx.h"

#include "classes/classnotify.h"
#include "data/cardtype.h"
#include "data/member.h"
#include "data/words.h"
#include "members/gjcx.h"
#include "members/hyhk.h"
#include "members/hyxxlr.h"
#include "members/hyxxreport.h"
#include "members/hyzx.h"
#include "members/register.h"
#include "members/memberimport.h"
#include "members/tzdqrq.h"
#include "platform/cause.h"
#include "platform/db/query.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"

#include <QCloseEvent>
#include <QScopeGuard>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace velmo::members {

namespace {
const QString kRoot = QStringLiteral("所有等级");
} // namespace

ThyxxForm::ThyxxForm(access::Session& session, ThyxxlrForm* enrol, QWidget* parent)
    : QDialog(parent),
      ADODS_hyxx(session.dm().mainADOC(), data::memberListSql()),
      session_(session), enrol_(enrol) {
    // A hundred thousand members: the first rows show at once, the rest
    // arrive while the operator looks at them.
    ADODS_hyxx.setReadInSlices(true);
    setObjectName("hyxxForm");
    setWindowTitle(QStringLiteral("会员基本信息"));
    resize(972, 646);
    db::Connection& c = session.dm().mainADOC();
    hyzx_ = new ThyzxForm(c, this);
    hyhk_ = new ThyhkForm(c, this);
    tzdqrq_ = new TtzdqrqForm(c, session.operatorName(), this);
    gjcx_ = new TgjcxForm(c, this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderLabel(QStringLiteral("会员等级"));
    auto* right = new QWidget(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入会员卡号："), right));
    Edit1 = new QLineEdit(right);
    Edit1->setObjectName("Edit1");
    search->addWidget(Edit1);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), right);
    BitBtn1->setObjectName("BitBtn1");
    search->addWidget(BitBtn1);
    BitBtn2 = new QPushButton(QStringLiteral("高级查询"), right);
    BitBtn2->setObjectName("BitBtn2");
    search->addWidget(BitBtn2);
    // Enter in the card box is the search (its own signal); no button takes it too.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用会员"), right);
    CheckBox1->setObjectName("CheckBox1");
    search->addWidget(CheckBox1);
    search->addStretch();
    DBGrid1 = new ui::Grid(right);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&ADODS_hyxx);
    ui::setupGrid(DBGrid1);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("添加会员"), right);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改会员"), right);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除会员"), right);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("会员交费"), right);
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("打印"), right);
    SpeedButton6 = ui::makeToolButton("SpeedButton6", QStringLiteral("导出"), right);
    SpeedButton9 = ui::makeToolButton("SpeedButton9", QStringLiteral("导入"), right);
    SpeedButton7 = ui::makeToolButton("SpeedButton7", QStringLiteral("其它操作"), right);
    SpeedButton8 = ui::makeToolButton("SpeedButton8", QStringLiteral("退出"), right);
    QHBoxLayout* bar = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5,
                                      SpeedButton6, SpeedButton9, SpeedButton7, SpeedButton8});
    auto* rv = new QVBoxLayout(right);
    rv->addLayout(search);
    rv->addWidget(DBGrid1);
    rv->addLayout(bar);
    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({160, 812});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(split);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("会员注销"));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(QStringLiteral("会员换卡"));
    N2->setObjectName("N2");
    N3 = PopupMenu1->addAction(QStringLiteral("调整其它信息"));
    N3->setObjectName("N3");
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    ui::connectGuarded(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { TreeView1Click(i); });
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { SpeedButton2Click(); });
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    ui::connectGuarded(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    ui::connectGuarded(N1, &QAction::triggered, this, [this] { N1Click(); });
    ui::connectGuarded(N2, &QAction::triggered, this, [this] { N2Click(); });
    ui::connectGuarded(N3, &QAction::triggered, this, [this] { N3Click(); });
    // The member the buttons act on is always the row on show as current: after
    // an opening or a new filter the first row, as the list's cursor is there
    // (删除会员 asks without naming the member).
    ui::keepARowCurrent(DBGrid1, ADODS_hyxx);
    // Every row is in: a member not found by now is not in the list.
    connect(&ADODS_hyxx, &db::Dataset::fetched, this, [this] { disconnect(selectOnArrival_); });
    connect(&session, &access::Session::operatorChanged, this, [this](const QString& n) { tzdqrq_->setOperator(n); });
}

ThyxxForm::~ThyxxForm() = default;

void ThyxxForm::fillTree() {
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, {kRoot});
    for (const QString& type : data::cardTypeNames(session_.dm().mainADOC())) new QTreeWidgetItem(root, {type});
    root->setExpanded(true);
}

void ThyxxForm::layoutGrid() {
    // Widths by column position in the table, as the register always laid them out.
    const QStringList& f = ADODS_hyxx.fieldNames();
    ui::ColumnWidths widths;
    QStringList hidden;
    // The mobile number column fits an 11-digit number in the grid's font
    // (50 px cut it short), with the cell's inner margins.
    const int mobile = std::max(50, DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("18888888888")) + 10);
    for (int i = 0; i < f.size(); ++i) {
        // Positions count from 1: field index 3 is position 4 and gets the mobile width, index 17
        // is position 18 and is hidden. Adding or moving a column in memberListSql shifts these
        // numbers, so they must be changed together.
        const int pos = i + 1;
        int w = 70;
        if (pos == 4) w = mobile;
        else if (pos == 15) w = 90;
        else if (pos == 16) w = 80;
        else if (pos == 23) w = 120;
        else if (pos == 27) w = 100;
        else if (pos == 30) w = 150;
        widths.push_back({f[i], w});
        if (pos == 18 || pos == 20 || pos == 29 || pos == 31 || pos == 32) hidden << f[i];
    }
    // The card password never shows, wherever it stands.
    hidden << QStringLiteral("会员密码");
    ui::layoutColumns(DBGrid1, widths, hidden);
}

// Active members only unless 显示禁用会员 is ticked, and of `type` when one is
// chosen in the tree; no filter when neither narrows the list.
db::Dataset::Filter ThyxxForm::baseFilter(const QString& type) const {
    const bool all = CheckBox1->isChecked();
    if (all && type.isEmpty()) return {};
    // Columns are found at the first row: the filter may be set before the list is open.
    return [all, type, st = -1, ty = -1](const db::Dataset& ds, const db::Dataset::Row& r) mutable {
        if (st < 0) {
            st = ds.fieldIndex(QStringLiteral("会员状态"));
            ty = ds.fieldIndex(QStringLiteral("会员类型"));
        }
        if (!all && r.value(st).toString() != data::words::kMemberUsable) return false;
        if (!type.isEmpty() && r.value(ty).toString() != type) return false;
        return true;
    };
}

void ThyxxForm::applyBaseFilter(const QString& type) {
    typeFilter_ = type;
    ADODS_hyxx.setFilter(baseFilter(type));
}

void ThyxxForm::openList() {
    disconnect(selectOnArrival_);
    fillTree();
    CheckBox1->setChecked(false);
    Edit1->clear();
    // Opens in the card box: a card typed or swiped at once is the search.
    Edit1->setFocus(Qt::OtherFocusReason);
    ADODS_hyxx.close();
    // Set while the list is closed, the filter applies to the rows as they are
    // read instead of in another pass over every member.
    applyBaseFilter({});
    ADODS_hyxx.open();
    layoutGrid();
}

void ThyxxForm::run() {
    openList();
    showMaximized();
    ui::execModal(*this);
}

// Gives an empty string when no row is current. The action slots rely on this and return early,
// and selectCard accepts it too.
QString ThyxxForm::currentCard() const {
    const int r = ui::currentRecord(DBGrid1, ADODS_hyxx);
    return r < 0 ? QString() : ADODS_hyxx.text(r, QStringLiteral("会员卡号"));
}

void ThyxxForm::reopenList(const QString& select) {
    // Filters survive the reopen, so the list still matches "显示禁用会员".
    const QString keep = select.isEmpty() ? currentCard() : select;
    ADODS_hyxx.reopen();
    layoutGrid();
    selectCard(keep);
}

void ThyxxForm::reopenAfter(bool changed, const QString& card) {
    // A member deleted or renumbered at another desk is found gone by the
    // dialog: the list then drops its row too.
    if (changed || !data::memberExists(session_.dm().mainADOC(), card)) reopenList();
}

// Selects the member's row at once if it has been read, otherwise when it arrives. Each call first
// drops the previous wait, so an older request cannot move the cursor after a newer one.
// Disconnecting a handle that was never set or is already broken does nothing.
void ThyxxForm::selectCard(const QString& card) {
    disconnect(selectOnArrival_);
    if (card.isEmpty()) return;
    // `from` spares the rows already searched: with 200 rows read and the next slice inserted at
    // row 200, the search goes on from there. The lambda holds its own copy of card because the
    // connection below keeps it after this call returns.
    auto findFrom = [this, card](int from) {
        const int n = ADODS_hyxx.recordCount();
        for (int r = from; r < n; ++r)
            if (ADODS_hyxx.text(r, QStringLiteral("会员卡号")) == card) {
                DBGrid1->selectRow(r);
                return true;
            }
        return false;
    };
    if (findFrom(0) || !ADODS_hyxx.reading()) return;
    // The member is further down a list still arriving: selected when its row comes in.
    selectOnArrival_ = connect(&ADODS_hyxx, &QAbstractItemModel::rowsInserted, this,
                               [this, findFrom](const QModelIndex&, int first, int) {
                                   if (findFrom(first)) disconnect(selectOnArrival_);
                               });
}

// Either way the card type chosen in the tree is dropped: ticking shows every member, unticking
// the usable members of all types.
void ThyxxForm::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        typeFilter_.clear();
        ADODS_hyxx.clearFilter();
    } else {
        applyBaseFilter({});
    }
}

void ThyxxForm::BitBtn1Click() {
    // The card text narrows the active (or every) member, never widens it.
    typeFilter_.clear();
    ADODS_hyxx.setContainsFilter({QStringLiteral("会员卡号")}, Edit1->text().trimmed(), baseFilter({}));
}

void ThyxxForm::BitBtn2Click() {
    // The criteria are tested over every member, so the whole list is read first.
    ADODS_hyxx.readRest();
    if (gjcx_->run(ADODS_hyxx)) {
        // The query covers every state: the box says so.
        CheckBox1->setChecked(true);
    }
}

void ThyxxForm::TreeView1Click(QTreeWidgetItem* item) {
    if (!item) return;
    // The root has no parent and gives an empty type, which stands for all types; a child gives
    // its text as the type name. The check box still decides which states are shown.
    applyBaseFilter(item->parent() ? item->text(0) : QString());
}

void ThyxxForm::SpeedButton1Click() {
    if (!session_.check(QStringLiteral("添加会员"))) return;
    if (!enrol_) return;
    QString added;
    const auto take = connect(enrol_, &ThyxxlrForm::saved, this,
                              [&added](const QString& card, ThyxxlrForm::Caller) { added = card; });
    // However the dialog ends (a failed read throws), `added` is not written after this.
    const auto untake = qScopeGuard([take] { disconnect(take); });
    if (!enrol_->addMember(ThyxxlrForm::Caller::Register)) return;
    // The new member is listed and current: a card search or a card type chosen
    // before no longer hides it (the list shows the active members again).
    Edit1->clear();
    if (QTreeWidgetItem* root = TreeView1->topLevelItem(0)) TreeView1->setCurrentItem(root);
    applyBaseFilter({});
    reopenList(added);
}

void ThyxxForm::SpeedButton2Click() {
    const QString card = currentCard();
    if (card.isEmpty()) return;
    if (!session_.check(QStringLiteral("修改会员"))) return;
    if (enrol_) reopenAfter(enrol_->editMember(card, ThyxxlrForm::Caller::Register), card);
}

void ThyxxForm::SpeedButton3Click() {
    const QString card = currentCard();
    if (card.isEmpty()) return;
    if (!session_.isSuperUser()) {
        ui::Msg::error(QStringLiteral("对不起，只有超级用户可以进行删除会员操作！"));
        return;
    }
    if (!ui::Msg::confirm(QStringLiteral("会员的充值记录、消费记录等所有信息会被删除，是否要删除当前会员？"),
                          QStringLiteral("删除")))
        return;
    const auto r = deleteMemberWithRecords(session_.dm().mainADOC(), session_.operatorName(), card);
    if (!r) ui::showRefusal(r.refusal);
    else if (enrol_) classes::tellPromoted(enrol_->sms(), session_.dm().mainADOC(), *r);
    reopenList();
    if (!r) session_.dm().notifyMemberChanged(card);
}

void ThyxxForm::SpeedButton4Click() {
    const QString card = currentCard();
    if (card.isEmpty() || !payment_) return;
    // The reload is handed over as a callback, so payment_ decides when the list is read again.
    // With no payment_ set the button does nothing.
    payment_(card, [this] { reopenList(); });
}

void ThyxxForm::SpeedButton5Click() { ThyxxreportForm::preview(ADODS_hyxx); }

// The members shown, with every stored column (the grid hides some), so the
// file imports back whole: the list reads the columns of memberFileColumns()
// in that order, the card password left out by the export itself.
void ThyxxForm::SpeedButton6Click() { ui::exportListToCsv(ADODS_hyxx, QStringLiteral("会员基本信息"), this); }

void ThyxxForm::SpeedButton9Click() {
    if (!session_.check(QStringLiteral("添加会员"))) return;
    QFileDialog files(this, QStringLiteral("导入会员"), QString(), QStringLiteral("CSV 文件 (*.csv)"));
    files.setObjectName("CsvImportDialog");
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.setFileMode(QFileDialog::ExistingFile);
    if (ui::execModal(files) != QDialog::Accepted || files.selectedFiles().isEmpty()) return;
    QFile file(files.selectedFiles().first());
    if (!file.open(QIODevice::ReadOnly)) {
        ui::Msg::error(QStringLiteral("无法打开文件：") + cause::ofText(file.errorString()));
        return;
    }
    const ImportPlan plan = planImport(session_.dm().mainADOC(), QString::fromUtf8(file.readAll()));
    if (!plan.error.isEmpty()) {
        ui::Msg::error(plan.error);
        return;
    }
    // What will be added and what was refused, before anything is written.
    QDialog preview(this);
    preview.setObjectName("importForm");
    preview.setWindowTitle(QStringLiteral("导入会员"));
    auto* v = new QVBoxLayout(&preview);
    v->addWidget(new QLabel(QStringLiteral("将导入的会员：%1").arg(plan.accepted.size()), &preview));
    auto* added = new QListWidget(&preview);
    added->setObjectName("ListBox1");
    for (const ImportLine& l : plan.accepted) added->addItem(l.card + "  " + l.name);
    v->addWidget(added);
    v->addWidget(new QLabel(QStringLiteral("不能导入的行：%1").arg(plan.refused.size()), &preview));
    auto* refused = new QListWidget(&preview);
    refused->setObjectName("ListBox2");
    for (const RefusedLine& l : plan.refused) refused->addItem(QStringLiteral("第%1行：").arg(l.line) + l.reason);
    v->addWidget(refused);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("导入"), &preview);
    ok->setObjectName("BitBtn1");
    ok->setEnabled(!plan.accepted.empty());
    auto* cancel = new QPushButton(QStringLiteral("取消"), &preview);
    cancel->setObjectName("BitBtn2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    ui::connectGuarded(ok, &QPushButton::clicked, &preview, &QDialog::accept);
    ui::connectGuarded(cancel, &QPushButton::clicked, &preview, &QDialog::reject);
    if (ui::execModal(preview) != QDialog::Accepted) return;
    const int n = runImport(session_.dm().mainADOC(), plan);
    reopenList();
    ui::Msg::exclamation(QStringLiteral("导入成功！共导入%1位会员。").arg(n));
}

void ThyxxForm::SpeedButton8Click() { close(); }

// SpeedButton8 and the title bar both arrive here, since close() sends a close event. The filter
// is cleared too, because it would otherwise outlive the closing of the list.
void ThyxxForm::closeEvent(QCloseEvent* e) {
    ADODS_hyxx.clearFilter();
    ADODS_hyxx.close();
    QDialog::closeEvent(e);
}

void ThyxxForm::N1Click() {
    const QString card = currentCard();
    if (card.isEmpty()) return;
    reopenAfter(hyzx_->run(card), card);
}

void ThyxxForm::N2Click() {
    const QString card = currentCard();
    if (card.isEmpty()) return;
    // The member stays the current row under its new number.
    const QString renumbered = hyhk_->run(card);
    if (!renumbered.isEmpty()) reopenList(renumbered);
    else reopenAfter(false, card);
}

void ThyxxForm::N3Click() {
    const QString card = currentCard();
    if (card.isEmpty()) return;
    reopenAfter(tzdqrq_->run(card), card);
}

} // namespace velmo::members
