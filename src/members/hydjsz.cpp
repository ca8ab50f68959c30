/*
 * Shows the card types in a grid and lets the operator add, change and delete them. The
 * constructor joins the dataset that feeds the grid, the edit form and a ListEditor with callbacks
 * for preparing, checking and deleting; the add, modify and delete buttons only forward to that
 * editor. run() opens the list through it, stays in the modal loop and then closes the dataset.
 */
#include "members/hydjsz.h"

#include "members/cardtypes.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/toolstrip.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace velmo::members {

// ADODS_hyklx is declared before session_ and so is built first; it has to use the session
// parameter, as the member reference is not bound yet.
ThydjszForm::ThydjszForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      // The counter gives the rows a stable order: the order they were added.
      ADODS_hyklx(session.dm().mainADOC(), sql::kCardTypes, this),
      session_(session) {
    setObjectName("hydjszForm");
    setWindowTitle(QStringLiteral("会员卡类型"));
    setFixedSize(572, 406);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("增加类型"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改类型"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除类型"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    QHBoxLayout* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}, 2);

    // 0.8 becomes 0.80; a null value converts to 0 and would give 0.00.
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

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThydjszForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThydjszForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &ThydjszForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &ThydjszForm::SpeedButton4Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGrid1DblClick(); });

    ui::ListEditor::Setup setup;
    setup.cursorField = QStringLiteral("类型编号");
    setup.layout = [this] { layoutGrid(); };
    setup.editor = klxszForm;
    setup.prepareAdd = [this] { klxszForm->prepareForAdding(); };
    // Reads the type afresh by id rather than from the grid; if it is gone, the form is left
    // unfilled and false is returned.
    setup.prepareEdit = [this](qint64 id) {
        const auto t = cardTypeById(session_.dm().mainADOC(), id);
        if (t) klxszForm->prepareForModifying(*t);
        return t.has_value();
    };
    setup.goneText = kTypeGone;
    // The use check goes by type name, not id. An empty string means no objection.
    setup.deleteRefusal = [this](int row) {
        return cardTypeInUse(session_.dm().mainADOC(), ADODS_hyklx.text(row, "类型名称")) ? kTypeInUse : QString();
    };
    setup.remove = [this](qint64 id) {
        const CardTypeOutcome o = deleteCardType(session_.dm().mainADOC(), id);
        return o ? QString() : o.refusal.text;
    };
    list_ = new ui::ListEditor(DBGrid1, ADODS_hyklx, std::move(setup), this);
    connect(klxszForm, &TklxszForm::saved, list_, &ui::ListEditor::reloadAt);

    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (285, 202), so the
    // window goes to (674, 337). rect() is already final because the size was fixed above.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void ThydjszForm::layoutGrid() {
    ui::layoutColumns(DBGrid1,
                      {{"类型编号", 70}, {"类型名称", 90}, {"有效次数", 70}, {"有效天数", 70}, {"售价", 70},
                       {"折扣率", 60}, {"是否有时间段", 92}},
                      {"编号", "时间段类型", "时间1", "时间2", "时间3", "办卡积分"});
}

void ThydjszForm::run() {
    list_->open();
    ui::execModal(*this);
    // Closing by the title bar or Esc does not pass through SpeedButton4Click, so the dataset is
    // closed here as well.
    ADODS_hyklx.close();
}

int ThydjszForm::currentRow() const { return list_->currentRow(); }

void ThydjszForm::SpeedButton1Click() { list_->add(); }
void ThydjszForm::SpeedButton2Click() { list_->edit(); }
void ThydjszForm::SpeedButton3Click() { list_->remove(); }

void ThydjszForm::SpeedButton4Click() {
    ADODS_hyklx.close();
    reject();
}

} // namespace velmo::members
