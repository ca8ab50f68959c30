/*
 * Edits lockers in one dialog with two uses: adding a numbered series, or changing one existing
 * locker. A caller first runs one of the two prepare methods, which sets mode_ and id_, fills the
 * fields and has place() arrange the widgets for that use. The save handler branches on mode_ to
 * addSeries or editLocker, then emits saved() with a locker key and closes. A refusal leaves the
 * dialog open and emits nothing.
 */
#include "lockers/zjyg.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"

#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velmo::lockers {

TzjygForm::TzjygForm(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
    setObjectName("zjygForm");
    setWindowTitle(QStringLiteral("衣柜信息"));
    ui::setFixedDialogFlags(this);

    GroupBox1 = new QGroupBox(QStringLiteral("衣柜设置"), this);
    GroupBox1->setObjectName("GroupBox1");
    // Gives the label its parent and object name only; Label1 and Label2 get their text from the
    // prepare methods, as their meaning changes with the mode.
    auto label = [this](const char* name) {
        auto* l = new QLabel(GroupBox1);
        l->setObjectName(name);
        return l;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label3->setText(QStringLiteral("编号前缀："));
    Label4 = label("Label4");
    Label4->setText(QStringLiteral("押    金："));
    Label5 = label("Label5");
    Label5->setText(QStringLiteral("状    态："));
    Label6 = label("Label6");
    Label6->setText(QStringLiteral("备    注："));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName("Edit2");
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName("Edit3");
    CurrencyEdit1 = new ui::MoneyEdit(GroupBox1);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems(lockerStates());
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName("Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(70);
    // editingFinished comes on Enter or when the box loses focus, and the rule stays connected in
    // both modes, so an emptied locker name also turns into "0".
    for (QLineEdit* e : {Edit1, Edit2}) {
        // Left empty, a box reads "0".
        ui::connectGuarded(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
        });
    }

    // The pattern accepts an empty box and any number of digits, so a value too large for qint64
    // still gets through typing and has to be caught when saving.
    digits_ = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    grid_ = new QGridLayout(GroupBox1);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(10);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    // Without autoDefault, QDialog does not take these buttons as the target of Enter, which
    // leaves the key free for moving between fields.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TzjygForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    setFixedSize(430, 250);
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
    // A starting arrangement, so the grid is filled before a prepare method has run.
    place(true);
}

// Takes all twelve widgets out of the grid and puts back those the mode needs, so switching modes
// cannot leave two widgets in one cell. removeWidget neither deletes nor hides a widget, and does
// nothing for one that is not in the grid, as on the first call.
void TzjygForm::place(bool series) {
    // Series: prefix and deposit, then start and end. One locker: deposit in
    // the prefix's place beside the status, then number and name.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6),
                       static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(CurrencyEdit1), static_cast<QWidget*>(ComboBox1),
                       static_cast<QWidget*>(Memo1)})
        grid_->removeWidget(w);
    if (series) {
        grid_->addWidget(Label3, 0, 0);
        grid_->addWidget(Edit3, 0, 1);
        grid_->addWidget(Label4, 0, 2);
        grid_->addWidget(CurrencyEdit1, 0, 3);
    } else {
        grid_->addWidget(Label4, 0, 0);
        grid_->addWidget(CurrencyEdit1, 0, 1);
        grid_->addWidget(Label5, 0, 2);
        grid_->addWidget(ComboBox1, 0, 3);
    }
    // Rows 1 and 2 are the same in both modes; the remark box spans columns 1 to 3 under the pair
    // of fields.
    grid_->addWidget(Label1, 1, 0);
    grid_->addWidget(Edit1, 1, 1);
    grid_->addWidget(Label2, 1, 2);
    grid_->addWidget(Edit2, 1, 3);
    grid_->addWidget(Label6, 2, 0, Qt::AlignTop);
    grid_->addWidget(Memo1, 2, 1, 1, 3);
    // The widgets left out of the grid are still children of the group box and would show at their
    // old position, so they are hidden here and shown again on the next switch.
    Label3->setVisible(series);
    Edit3->setVisible(series);
    Label5->setVisible(!series);
    ComboBox1->setVisible(!series);
    // The tab order follows the rows.
    QWidget* first = series ? static_cast<QWidget*>(Edit3) : static_cast<QWidget*>(CurrencyEdit1);
    QWidget* second = series ? static_cast<QWidget*>(CurrencyEdit1) : static_cast<QWidget*>(ComboBox1);
    // Each call places the second widget right after the first, so the chain has to be built from
    // front to back. Another field needs a link at its place in the chain.
    setTabOrder(first, second);
    setTabOrder(second, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Memo1);
    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

// id_ is 0 because no locker exists yet. The status box is left alone: it is hidden in this mode
// and addSeries takes no status.
void TzjygForm::prepareForSeries() {
    mode_ = 1;
    id_ = 0;
    Label1->setText(QStringLiteral("起始编号："));
    Label2->setText(QStringLiteral("结束编号："));
    Edit1->setValidator(digits_);
    Edit2->setValidator(digits_);
    Edit1->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    Edit3->clear();
    CurrencyEdit1->setValue(Money());
    Memo1->clear();
    place(true);
    Edit3->setFocus();
}

// Copies the locker's values into the fields and keeps only its id, so the Locker need not outlive
// the call. The key in id_ is what lets the number itself be changed.
void TzjygForm::prepareForEditing(const Locker& l) {
    mode_ = 0;
    id_ = l.id;
    Label1->setText(QStringLiteral("衣柜编号："));
    Label2->setText(QStringLiteral("衣柜名称："));
    // A null validator lifts the digits-only limit left by an earlier series, since a number or
    // name may hold other characters.
    Edit1->setValidator(nullptr);
    Edit2->setValidator(nullptr);
    Edit1->setText(l.number);
    Edit2->setText(l.name);
    CurrencyEdit1->setValue(l.deposit);
    const int i = ComboBox1->findText(l.state);
    // findText gives -1 for a status that is not in the list; the first entry is then selected,
    // and saving would pass that one to editLocker.
    ComboBox1->setCurrentIndex(i >= 0 ? i : 0);
    Memo1->setPlainText(l.remark);
    place(false);
    Edit1->setFocus();
}

void TzjygForm::BitBtn1Click() {
    if (!CurrencyEdit1->check()) return;
    if (mode_ == 1) {
        // Repeats the "0" rule at the moment of saving, so an empty box is read as 0 and not
        // reported as a bad number.
        for (QLineEdit* e : {Edit1, Edit2})
            if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
        bool ok1 = false, ok2 = false;
        const qint64 first = Edit1->text().toLongLong(&ok1);
        const qint64 last = Edit2->text().toLongLong(&ok2);
        // toLongLong clears its flag on overflow: 99999999999999999999 has only digits but exceeds
        // 9223372036854775807. When both boxes fail, Edit1 is reported first. Leading zeros do not
        // survive the conversion, so 007 becomes 7.
        if (!ok1 || !ok2) {
            QLineEdit* bad = ok1 ? Edit2 : Edit1;
            ui::Msg::error(ui::notANumberText(bad->text()));
            bad->setFocus();
            return;
        }
        const auto o = addSeries(conn_, first, last, Edit3->text(), CurrencyEdit1->value(), Memo1->toPlainText());
        if (!o) {
            ui::showRefusal(o.refusal, {{SetupField::First, Edit1}, {SetupField::Last, Edit2}});
            return;
        }
        // The key for saved() is found by building the number of the first locker alone, with
        // first as both ends, and looking it up. For a series from 5 to 8 that is the number made
        // from 5. Listeners get 0 when the lookup finds nothing.
        const auto l = lockerByNumber(conn_, seriesNumbers(Edit3->text(), first, first).value(0));
        emit saved(l ? l->id : 0);
    } else {
        const auto o = editLocker(conn_, id_, Edit1->text(), Edit2->text(), CurrencyEdit1->value(),
                                  ComboBox1->currentText(), Memo1->toPlainText());
        if (!o) {
            ui::showRefusal(o.refusal, {{SetupField::Number, Edit1}});
            return;
        }
        emit saved(id_);
    }
    // Slots connected directly to saved() have already run at this point, so they see the dialog
    // while it is still open.
    accept();
}

} // namespace velmo::lockers
