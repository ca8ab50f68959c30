/*
 * Lists the employees in a modal window where they can be filtered, added, changed, deleted and
 * printed. The grid, the filters and the report share one dataset, ADODS_ygxx, so a filter set by
 * a button changes what the grid shows without a new statement being built here. Adding, editing
 * and deleting go to list_, which works through the closures the constructor gives it. run() sets
 * the starting filter, opens the list, and clears and closes the dataset when the window ends.
 */
#include "staff/yuangsz.h"
#include "platform/ime/ime.h"

#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/toolstrip.h"
#include "staff/employees.h"
#include "staff/ygxxreport.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace velmo::staff {

TyuangszForm::TyuangszForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_ygxx(session.dm().mainADOC(), sql::kEmployees, this),
      session_(session) {
    setObjectName("yuangszForm");
    setWindowTitle(QStringLiteral("员工信息"));
    setFixedSize(720, 480);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QSize kButton(60, 52);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("添加"), QStyle::SP_FileDialogNewFolder, this, kButton);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this, kButton);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除"), QStyle::SP_TrashIcon, this, kButton);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("全部"), QStyle::SP_FileDialogListView, this, kButton);
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this, kButton);
    SpeedButton6 = ui::makeToolButton("SpeedButton6", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this, kButton);
    QHBoxLayout* strip =
        ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6}, 2);

    auto* group = new QGroupBox(QStringLiteral("员工信息查询"), this);
    group->setObjectName("GroupBox1");
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(120);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName("Edit1");
    CheckBox1 = new QCheckBox(QStringLiteral("显示离职员工"), group);
    CheckBox1->setObjectName("CheckBox1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("查询"), group);
    // Enter in the name box already searches through returnPressed; an auto-default button would
    // be clicked by the same key and search a second time.
    BitBtn1->setAutoDefault(false);
    auto* q = new QHBoxLayout(group);
    q->addWidget(new QLabel(QStringLiteral("职务分类："), group));
    q->addWidget(ComboBox1);
    q->addSpacing(10);
    q->addWidget(new QLabel(QStringLiteral("员工名称："), group));
    q->addWidget(Edit1);
    q->addSpacing(10);
    q->addWidget(CheckBox1);
    q->addSpacing(10);
    q->addWidget(BitBtn1);
    q->addStretch();

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&ADODS_ygxx);
    ui::setupGrid(DBGrid1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->setSpacing(4);
    v->addLayout(strip);
    v->addWidget(group);
    v->addWidget(DBGrid1, 1);

    // Made before the setup below, which copies this pointer, and reused for each add and edit.
    yglrForm = new TyglrForm(session_, this);

    // clicked, unlike toggled, is not emitted by setChecked(), so the reset in run() does not
    // reach the handler and touch the filter.
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, &TyuangszForm::CheckBox1Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TyuangszForm::BitBtn1Click);
    // Enter in the name box searches, as 查询 does.
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &TyuangszForm::BitBtn1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TyuangszForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TyuangszForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TyuangszForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TyuangszForm::SpeedButton4Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TyuangszForm::SpeedButton5Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TyuangszForm::SpeedButton6Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });

    ui::ListEditor::Setup setup;
    setup.cursorField = QStringLiteral("姓名");
    setup.layout = [this] { layoutGrid(); };
    setup.editor = yglrForm;
    setup.prepareAdd = [this] { yglrForm->prepareForAdding(); };
    // The employee is read again by id instead of taken from the grid's row. When the id is no
    // longer found, the editor is left unprepared and false is returned.
    setup.prepareEdit = [this](qint64 id) {
        const auto e = employeeById(session_.dm().mainADOC(), id);
        if (e) yglrForm->prepareForEditing(*e);
        return e.has_value();
    };
    setup.goneText = kEmployeeGone;
    setup.remove = [this](qint64 id) {
        deleteEmployee(session_.dm().mainADOC(), id);
        return QString();
    };
    list_ = new ui::ListEditor(DBGrid1, ADODS_ygxx, std::move(setup), this);
    // The filter in force stays over the reopened list.
    connect(yglrForm, &TyglrForm::saved, list_, &ui::ListEditor::reloadAt);
    // With the fixed 720 by 480 size rect() is centred at (359, 239), so on a single 1920 by 1080
    // screen the window's corner goes to (600, 300).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1"});
}

// The six widths add up to 662, which fits the 712 pixels left of the 720 wide window after its
// side margins of 4 each. 编号 is passed apart from them, without a width.
void TyuangszForm::layoutGrid() {
    ui::layoutColumns(DBGrid1,
                      {{"姓名", 80}, {"职务", 80}, {"联系电话", 100}, {"联系地址", 120}, {"状态", 80}, {"备注", 202}},
                      {"编号"});
}

// Filters by a StaffSearch with no position and no name, so it replaces whatever filter 查询 had
// set.
void TyuangszForm::hideFormerStaff() { ADODS_ygxx.setFilter(staffFilter(StaffSearch{})); }

void TyuangszForm::run() {
    // Set before the list opens, so that it comes up filtered from the start; the boxes are then
    // reset to agree with it.
    hideFormerStaff();
    ComboBox1->clear();
    ComboBox1->addItem(kAllPositions);
    ComboBox1->addItems(positionNames(session_.dm().mainADOC()));
    ComboBox1->setCurrentIndex(0);
    Edit1->clear();
    CheckBox1->setChecked(false);
    list_->open();
    ui::execModal(*this);
    // reject() has already done both when the window was left that way. They are repeated for any
    // other end of the modal loop, so both calls must bear being made twice.
    ADODS_ygxx.clearFilter();
    ADODS_ygxx.close();
}

// Entry 0 is kAllPositions, put there by run(), and means no position, as does -1 for no choice.
// With entry 2 chosen, the position is the second name from positionNames.
StaffSearch TyuangszForm::search() const {
    StaffSearch s;
    s.showLeft = CheckBox1->isChecked();
    s.position = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
    s.name = Edit1->text();
    return s;
}

int TyuangszForm::currentRow() const { return list_->currentRow(); }

// Either way the position and name filter is dropped too, though the boxes keep their contents; 查询
// applies them again together with the tick.
void TyuangszForm::CheckBox1Click() {
    if (CheckBox1->isChecked()) ADODS_ygxx.clearFilter();
    else hideFormerStaff();
}

void TyuangszForm::BitBtn1Click() { ADODS_ygxx.setFilter(staffFilter(search())); }

void TyuangszForm::SpeedButton1Click() { list_->add(); }
void TyuangszForm::SpeedButton2Click() { list_->edit(); }
void TyuangszForm::SpeedButton3Click() { list_->remove(); }

// Lifts the filter only: the boxes and the tick stay as they are, ready for the next 查询.
void TyuangszForm::SpeedButton4Click() { ADODS_ygxx.clearFilter(); }

void TyuangszForm::SpeedButton5Click() {
    // The report only refers to the dataset and lives until the end of this method, which is
    // enough because the preview has its own pages. The summary line must be set before preview();
    // with 12 records it reads 记录数：12.
    TygxxreportForm report(ADODS_ygxx);
    report.QRLabel8 = QStringLiteral("记录数：%1").arg(ADODS_ygxx.recordCount());
    report.preview();
}

void TyuangszForm::SpeedButton6Click() { reject(); }

// Esc and the title bar's close button end here as well as 退出, since QDialog sends both to
// reject(). The dataset is closed before the base class ends the modal loop and run() goes on.
void TyuangszForm::reject() {
    ADODS_ygxx.clearFilter();
    ADODS_ygxx.close();
    QDialog::reject();
}

} // namespace velmo::staff
