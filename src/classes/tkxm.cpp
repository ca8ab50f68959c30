/*
 * Maintains the group-class items through two dialogs: a grid of the items and an editor for one
 * of them. The list dialog leaves adding, editing and removing to a ui::ListEditor, which it
 * equips with callbacks that prepare the editor or delete a row. Both dialogs work on the
 * session's main connection. The editor has to be prepared before each showing, since that sets
 * id_, the key its save passes on. A successful save emits the stored id, which goes to the list's
 * reloadAt.
 */
#include "classes/tkxm.h"

#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace velmo::classes {

TtkxmlrForm::TtkxmlrForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("tkxmlrForm");
    setWindowTitle(QStringLiteral("团课项目"));
    ui::setFixedDialogFlags(this);
    Edit1 = ui::named<QLineEdit>("Edit1", this);
    Edit2 = ui::named<ui::CountEdit>("Edit2", this);
    Edit3 = ui::named<ui::CountEdit>("Edit3", this);
    Edit4 = ui::named<ui::CountEdit>("Edit4", this);
    Edit5 = ui::named<QLineEdit>("Edit5", this);
    ComboBox1 = ui::named<QComboBox>("ComboBox1", this);
    // The order matters: prepareForAdding and prepareForEditing choose by index, 0 for usable and
    // 1 for retired, and the save takes the chosen text itself as the state.
    ComboBox1->addItems({words::kItemUsable, words::kItemRetired});
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("项目名称："), Edit1);
    form->addRow(QStringLiteral("时长（分钟）："), Edit2);
    form->addRow(QStringLiteral("默认人数："), Edit3);
    form->addRow(QStringLiteral("扣次数："), Edit4);
    form->addRow(QStringLiteral("说明："), Edit5);
    form->addRow(QStringLiteral("状态："), ComboBox1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addSpacing(8);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    setFixedSize(320, 250);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TtkxmlrForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

// The editor is reused, so every box is reset here, or the last item's values would show through.
// The three numbers start from the defaults of a fresh ClassItem, which keeps those defaults in
// one place.
void TtkxmlrForm::prepareForAdding() {
    // 0 marks an item that has no row yet; prepareForEditing puts the real key here instead.
    id_ = 0;
    const ClassItem fresh;
    Edit1->clear();
    Edit2->setValue(fresh.minutes);
    Edit3->setValue(fresh.places);
    Edit4->setValue(fresh.draw);
    Edit5->clear();
    ComboBox1->setCurrentIndex(0);
    Edit1->setFocus();
}

void TtkxmlrForm::prepareForEditing(const ClassItem& item) {
    id_ = item.id;
    Edit1->setText(item.name);
    Edit2->setValue(item.minutes);
    Edit3->setValue(item.places);
    Edit4->setValue(item.draw);
    Edit5->setText(item.note);
    // Any state other than kItemRetired shows as usable, and saving then writes the usable word
    // back.
    ComboBox1->setCurrentIndex(item.state == words::kItemRetired ? 1 : 0);
    Edit1->setFocus();
}

void TtkxmlrForm::BitBtn1Click() {
    // The first count box that fails its check ends the click with the editor still open, before
    // anything is read or saved.
    for (ui::CountEdit* e : {Edit2, Edit3, Edit4})
        if (!e->check()) return;
    ClassItem item;
    item.id = id_;
    item.name = Edit1->text();
    item.minutes = int(Edit2->value());
    item.places = int(Edit3->value());
    item.draw = int(Edit4->value());
    item.note = Edit5->text();
    item.state = ComboBox1->currentText();
    const auto o = saveItem(session_.dm().mainADOC(), item);
    if (!o) {
        // Ties the fields a refusal may name to their boxes. The editor stays open after such a
        // refusal, so the operator's input is kept for another try.
        ui::showRefusal(o.refusal, {{ItemField::Name, Edit1},
                                    {ItemField::Minutes, Edit2},
                                    {ItemField::Places, Edit3},
                                    {ItemField::Draw, Edit4}});
        if (o.refusal.field == ItemField::None) reject();   // deleted meanwhile: back to the list
        return;
    }
    // Emitted before accept(), so the directly connected list gets the id while the editor is
    // still open. The id comes from saveItem, because a new item has only 0 in id_.
    emit saved(*o);
    accept();
}

TtkxmForm::TtkxmForm(access::Session& session, QWidget* parent)
    : QDialog(parent),
      ADODS_tkxm(session.dm().mainADOC(), itemListSql(), this),
      session_(session) {
    setObjectName("tkxmForm");
    setWindowTitle(QStringLiteral("团课项目管理"));
    ui::setFixedDialogFlags(this);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("添加"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_tkxm, this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}, 2));
    v->addWidget(DBGrid1, 1);
    setFixedSize(560, 380);
    // Built before the setup below, whose callbacks and editor pointer use it; as a child of this
    // dialog it is deleted with it.
    tkxmlrForm = new TtkxmlrForm(session, this);

    ui::ListEditor::Setup s;
    s.cursorField = QStringLiteral("项目名称");
    s.layout = [this] {
        ui::layoutColumns(DBGrid1, {{"项目名称", 120}, {"时长", 50}, {"默认人数", 70}, {"扣次数", 60}, {"状态", 50},
                                    {"说明", 180}},
                          {"编号"});
    };
    s.editor = tkxmlrForm;
    s.prepareAdd = [this] { tkxmlrForm->prepareForAdding(); };
    // Reads the item afresh by its key instead of trusting the grid row, which may be out of date.
    // False tells the list editor that the item is gone and that the boxes were not filled.
    s.prepareEdit = [this](qint64 key) {
        const auto item = itemById(session_.dm().mainADOC(), key);
        if (item) tkxmlrForm->prepareForEditing(*item);
        return item.has_value();
    };
    s.goneText = timetable_text::kItemGone;
    // The result is the refusal's text, so an empty string stands for a successful delete.
    s.remove = [this](qint64 key) {
        const auto o = deleteItem(session_.dm().mainADOC(), key);
        return o ? QString() : o.refusal.text;
    };
    list_ = new ui::ListEditor(DBGrid1, ADODS_tkxm, s, this);
    connect(tkxmlrForm, &TtkxmlrForm::saved, list_, &ui::ListEditor::reloadAt);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, list_, &ui::ListEditor::add);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, list_, &ui::ListEditor::edit);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, list_, &ui::ListEditor::remove);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(DBGrid1, &QTableView::activated, list_, &ui::ListEditor::edit);   // Enter or a double-click
}

// The dataset is open only while the dialog runs: it is opened before the modal loop, which blocks
// until the dialog closes, and closed afterwards. Each run therefore opens the list anew.
void TtkxmForm::run() {
    list_->open();
    ui::execModal(*this);
    ADODS_tkxm.close();
}

} // namespace velmo::classes
