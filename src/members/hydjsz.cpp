#include "members/hydjsz.h"

#include "platform/db/error.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace velmo::members {

namespace {
QToolButton* toolButton(const char* name, const QString& caption, QStyle::StandardPixmap glyph, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(72, 52);
    return b;
}
} // namespace

ThydjszForm::ThydjszForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      // The counter gives the rows a stable order: the order they were added.
      ADODS_hyklx(session.dm().mainADOC(), "select * from [会员卡类型] order by [编号]", this),
      session_(session) {
    setObjectName("hydjszForm");
    setWindowTitle(QStringLiteral("会员卡类型"));
    setFixedSize(572, 406);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    SpeedButton1 = toolButton("SpeedButton1", QStringLiteral("增加类型"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = toolButton("SpeedButton2", QStringLiteral("修改类型"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = toolButton("SpeedButton3", QStringLiteral("删除类型"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = toolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = new QHBoxLayout();
    strip->setSpacing(2);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) strip->addWidget(b);
    strip->addStretch();

    ADODS_hyklx.setFormatter("折扣率", [](const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); });
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&ADODS_hyklx);
    ui::setupGrid(DBGrid1, ui::GridVariant::CheckBoxes);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(strip);
    v->addWidget(DBGrid1, 1);

    klxszForm = new TklxszForm(session_, this);

    connect(SpeedButton1, &QToolButton::clicked, this, &ThydjszForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ThydjszForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &ThydjszForm::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &ThydjszForm::SpeedButton4Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { ADODS_hyklx.setCurrentRow(i.row()); });
    connect(klxszForm, &TklxszForm::saved, this, [this](qint64 id) {
        ADODS_hyklx.reopen();
        layoutGrid();
        selectId(id);
    });

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void ThydjszForm::layoutGrid() {
    ui::layoutColumns(DBGrid1,
                      {{"类型编号", 70}, {"类型名称", 90}, {"有效次数", 70}, {"有效天数", 70}, {"售价", 70},
                       {"折扣率", 60}, {"是否有时间段", 92}},
                      {"编号", "时间段类型", "时间1", "时间2", "时间3", "办卡积分"});
}

void ThydjszForm::run() {
    ADODS_hyklx.reopen();
    layoutGrid();
    if (ADODS_hyklx.found()) DBGrid1->setCurrentIndex(ADODS_hyklx.index(0, ADODS_hyklx.fieldIndex("类型编号")));
    ui::execModal(*this);
    ADODS_hyklx.close();
}

int ThydjszForm::currentRow() const { return ui::currentRecord(DBGrid1, ADODS_hyklx); }

void ThydjszForm::selectId(qint64 id) {
    for (int r = 0; r < ADODS_hyklx.recordCount(); ++r)
        if (ADODS_hyklx.integer(r, "编号") == id) {
            DBGrid1->setCurrentIndex(ADODS_hyklx.index(r, ADODS_hyklx.fieldIndex("类型编号")));
            return;
        }
}

void ThydjszForm::SpeedButton1Click() {
    klxszForm->prepareForAdding();
    ui::execModal(*klxszForm);
}

void ThydjszForm::SpeedButton2Click() {
    const int r = currentRow();
    if (r < 0) return;
    const auto t = cardTypeById(session_.dm().mainADOC(), ADODS_hyklx.integer(r, "编号"));
    if (!t) {
        // Deleted meanwhile: show the list as it is now.
        ui::Msg::warning(kTypeGone);
        ADODS_hyklx.reopen();
        layoutGrid();
        return;
    }
    klxszForm->prepareForModifying(*t);
    ui::execModal(*klxszForm);
}

void ThydjszForm::SpeedButton3Click() {
    const int r = currentRow();
    if (r < 0) return;
    db::Connection& c = session_.dm().mainADOC();
    if (cardTypeInUse(c, ADODS_hyklx.text(r, "类型名称"))) {
        ui::Msg::warning(kTypeInUse);
        return;
    }
    if (!ui::Msg::confirm(QStringLiteral("是否要删除当前记录？"), QStringLiteral("删除"))) return;
    CardTypeOutcome o;
    try {
        o = deleteCardType(c, ADODS_hyklx.integer(r, "编号"));
    } catch (const db::DbError& e) {
        ui::Msg::error(e.text());
        return;
    }
    if (!o.ok) ui::Msg::warning(o.message);
    ADODS_hyklx.reopen();
    layoutGrid();
    if (ADODS_hyklx.found())
        DBGrid1->setCurrentIndex(ADODS_hyklx.index(qMin(r, ADODS_hyklx.recordCount() - 1),
                                                   ADODS_hyklx.fieldIndex("类型编号")));
}

void ThydjszForm::SpeedButton4Click() {
    ADODS_hyklx.close();
    reject();
}

} // namespace velmo::members
