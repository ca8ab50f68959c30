#include "staff/yuangsz.h"
#include "platform/ime/ime.h"

#include "platform/db/error.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "staff/ygxxreport.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace velmo::staff {

namespace {
QToolButton* toolButton(const char* name, const QString& caption, QStyle::StandardPixmap glyph, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(60, 52);
    return b;
}
} // namespace

TyuangszForm::TyuangszForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_ygxx(session.dm().mainADOC(), "select * from [员工设置] order by [编号]", this),
      session_(session) {
    setObjectName("yuangszForm");
    setWindowTitle(QStringLiteral("员工信息"));
    setFixedSize(720, 480);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    SpeedButton1 = toolButton("SpeedButton1", QStringLiteral("添加"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = toolButton("SpeedButton2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = toolButton("SpeedButton3", QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = toolButton("SpeedButton4", QStringLiteral("全部"), QStyle::SP_FileDialogListView, this);
    SpeedButton5 = toolButton("SpeedButton5", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton6 = toolButton("SpeedButton6", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = new QHBoxLayout();
    strip->setSpacing(2);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
        strip->addWidget(b);
    strip->addStretch();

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
    BitBtn1 = new QPushButton(QStringLiteral("查询"), group);
    BitBtn1->setObjectName("BitBtn1");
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

    yglrForm = new TyglrForm(session_, this);

    connect(CheckBox1, &QCheckBox::clicked, this, &TyuangszForm::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TyuangszForm::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TyuangszForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TyuangszForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TyuangszForm::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TyuangszForm::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TyuangszForm::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TyuangszForm::SpeedButton6Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { ADODS_ygxx.setCurrentRow(i.row()); });
    connect(yglrForm, &TyglrForm::saved, this, [this](qint64 id) {
        ADODS_ygxx.reopen();  // the filter in force stays
        layoutGrid();
        selectId(id);
    });
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1"});
}

void TyuangszForm::layoutGrid() {
    ui::layoutColumns(DBGrid1,
                      {{"姓名", 80}, {"职务", 80}, {"联系电话", 100}, {"联系地址", 120}, {"状态", 80}, {"备注", 202}},
                      {"编号"});
}

void TyuangszForm::hideFormerStaff() { ADODS_ygxx.setFilter(staffFilter(StaffSearch{})); }

void TyuangszForm::run() {
    hideFormerStaff();
    ADODS_ygxx.reopen();
    layoutGrid();
    ComboBox1->clear();
    ComboBox1->addItem(kAllPositions);
    ComboBox1->addItems(positionNames(session_.dm().mainADOC()));
    ComboBox1->setCurrentIndex(0);
    Edit1->clear();
    CheckBox1->setChecked(false);
    if (ADODS_ygxx.found()) DBGrid1->setCurrentIndex(ADODS_ygxx.index(0, ADODS_ygxx.fieldIndex("姓名")));
    ui::execModal(*this);
    ADODS_ygxx.clearFilter();
    ADODS_ygxx.close();
}

StaffSearch TyuangszForm::search() const {
    StaffSearch s;
    s.showLeft = CheckBox1->isChecked();
    s.position = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
    s.name = Edit1->text();
    return s;
}

int TyuangszForm::currentRow() const { return ui::currentRecord(DBGrid1, ADODS_ygxx); }

void TyuangszForm::selectId(qint64 id) {
    for (int r = 0; r < ADODS_ygxx.recordCount(); ++r)
        if (ADODS_ygxx.integer(r, "编号") == id) {
            DBGrid1->setCurrentIndex(ADODS_ygxx.index(r, ADODS_ygxx.fieldIndex("姓名")));
            return;
        }
}

void TyuangszForm::CheckBox1Click() {
    if (CheckBox1->isChecked()) ADODS_ygxx.clearFilter();
    else hideFormerStaff();
}

void TyuangszForm::BitBtn1Click() { ADODS_ygxx.setFilter(staffFilter(search())); }

void TyuangszForm::SpeedButton1Click() {
    yglrForm->prepareForAdding();
    ui::execModal(*yglrForm);
}

void TyuangszForm::SpeedButton2Click() {
    const int r = currentRow();
    if (r < 0) return;
    const auto e = employeeById(session_.dm().mainADOC(), ADODS_ygxx.integer(r, "编号"));
    if (!e) {
        ui::Msg::warning(kEmployeeGone);
        ADODS_ygxx.reopen();
        layoutGrid();
        return;
    }
    yglrForm->prepareForEditing(*e);
    ui::execModal(*yglrForm);
}

void TyuangszForm::SpeedButton3Click() {
    const int r = currentRow();
    if (r < 0) return;
    if (!ui::Msg::confirm(QStringLiteral("是否要删除当前记录？"), QStringLiteral("删除"))) return;
    try {
        deleteEmployee(session_.dm().mainADOC(), ADODS_ygxx.integer(r, "编号"));
    } catch (const db::DbError& e) {
        ui::Msg::error(e.text());
        return;
    }
    ADODS_ygxx.reopen();
    layoutGrid();
    if (ADODS_ygxx.found())
        DBGrid1->setCurrentIndex(ADODS_ygxx.index(qMin(r, ADODS_ygxx.recordCount() - 1), ADODS_ygxx.fieldIndex("姓名")));
}

void TyuangszForm::SpeedButton4Click() { ADODS_ygxx.clearFilter(); }

void TyuangszForm::SpeedButton5Click() {
    TygxxreportForm report(ADODS_ygxx);
    report.QRLabel8 = QStringLiteral("记录数：%1").arg(ADODS_ygxx.recordCount());
    report.preview();
}

void TyuangszForm::SpeedButton6Click() { reject(); }

void TyuangszForm::reject() {
    ADODS_ygxx.clearFilter();
    ADODS_ygxx.close();
    QDialog::reject();
}

} // namespace velmo::staff
