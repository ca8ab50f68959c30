/*
 * Edits the data of one planned class, or of a weekly series when adding. A prepareFor method must
 * run before the dialog is shown: it fills the boxes and sets editing_, which is 0 for adding and
 * otherwise the id of the class being changed. On 确定 the boxes go through input() to
 * planSessions() or editSession(). A refusal keeps the dialog open with the focus on the field
 * concerned, while success closes it and reports through onSaved.
 */
#include "classes/tkpq.h"

#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "staff/staffpicks.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::classes {

TtkpqForm::TtkpqForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("tkpqForm");
    ui::setFixedDialogFlags(this);
    ComboBox1 = ui::named<QComboBox>("ComboBox1", this);
    DateEdit1 = ui::dateBox("DateEdit1", this);
    Edit1 = ui::named<QLineEdit>("Edit1", this);
    Edit1->setPlaceholderText(QStringLiteral("如 19:00"));
    Edit2 = ui::named<QLineEdit>("Edit2", this);
    Edit2->setPlaceholderText(QStringLiteral("空：按项目时长"));
    Edit3 = ui::named<QLineEdit>("Edit3", this);
    ComboBox2 = ui::named<QComboBox>("ComboBox2", this);
    Edit4 = ui::named<ui::CountEdit>("Edit4", this);
    Edit4->setPlaceholderText(QStringLiteral("空：按项目人数"));
    // An empty box has to remain distinguishable from a typed number, because input() turns it
    // into 0, the sign for the item's own number of places.
    Edit4->setEmptyStaysEmpty(true);
    Edit5 = ui::named<QLineEdit>("Edit5", this);
    CheckBox1 = new QCheckBox(QStringLiteral("每周重复"), this);
    CheckBox1->setObjectName("CheckBox1");
    DateEdit2 = ui::dateBox("DateEdit2", this);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);

    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("团课项目："), ComboBox1);
    form->addRow(QStringLiteral("上课日期："), DateEdit1);
    form->addRow(QStringLiteral("开始时间："), Edit1);
    form->addRow(QStringLiteral("结束时间："), Edit2);
    form->addRow(QStringLiteral("教室："), Edit3);
    form->addRow(QStringLiteral("教练："), ComboBox2);
    form->addRow(QStringLiteral("人数上限："), Edit4);
    form->addRow(QStringLiteral("备注："), Edit5);

    // One parent for the weekday boxes and the end date, so that showSeries() and CheckBox1 can
    // hide or enable them together.
    series_ = new QWidget(this);
    auto* sg = new QGridLayout(series_);
    sg->setContentsMargins(0, 0, 0, 0);
    const char* days[7] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // The index runs from Monday (0) to Sunday (6), and the object names start at CheckBox2
    // because CheckBox1 is the repeat box. Four boxes go in a row: 周六 (5) lands in row 1, column
    // 1, which leaves row 2 for the end date.
    for (int i = 0; i < 7; ++i) {
        Weekdays[i] = new QCheckBox(QString::fromUtf8(days[i]), series_);
        Weekdays[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 2));
        sg->addWidget(Weekdays[i], i / 4, i % 4);
    }
    sg->addWidget(new QLabel(QStringLiteral("截止日期："), series_), 2, 0);
    sg->addWidget(DateEdit2, 2, 1, 1, 2);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(CheckBox1);
    v->addWidget(series_);
    v->addSpacing(6);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    setFixedWidth(340);
    ui::connectGuarded(CheckBox1, &QCheckBox::toggled, series_, &QWidget::setEnabled);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TtkpqForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

void TtkpqForm::showSeries(bool on) {
    CheckBox1->setVisible(on);
    series_->setVisible(on);
    CheckBox1->setChecked(false);
    // Needed besides the unticking above: toggled is emitted only when the tick really changes, so
    // a box that was already clear would not disable the series part.
    series_->setEnabled(false);
    adjustSize();
}

// Resets every input, since the same form can be prepared again after an earlier use and would
// otherwise show the old entries.
void TtkpqForm::prepareForAdding(const QDate& day) {
    editing_ = 0;
    setWindowTitle(QStringLiteral("增加排期"));
    db::Connection& c = session_.dm().mainADOC();
    ComboBox1->clear();
    for (const ClassItem& i : items(c, true)) ComboBox1->addItem(i.name, i.id);
    ComboBox1->setEnabled(true);
    ComboBox2->clear();
    ComboBox2->addItems(staff::activeStaff(c));
    DateEdit1->setDate(day);
    // Day plus 27 makes 28 days with both ends counted, so each weekday falls in the proposed
    // period exactly four times.
    DateEdit2->setDate(day.addDays(27));
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    for (QCheckBox* b : Weekdays) b->setChecked(false);
    // dayOfWeek() counts from 1 for Monday, so a Wednesday (3) ticks Weekdays[2]. An invalid date
    // gives 0, which would index -1; hence the test.
    if (day.isValid()) Weekdays[day.dayOfWeek() - 1]->setChecked(true);
    showSeries(true);
    ComboBox1->setFocus();
}

void TtkpqForm::prepareForEditing(const ClassSession& s) {
    editing_ = s.id;
    setWindowTitle(QStringLiteral("修改排期"));
    db::Connection& c = session_.dm().mainADOC();
    ComboBox1->clear();
    // The class's own item is the only entry, so input() returns its id even if the item is no
    // longer among the usable ones.
    ComboBox1->addItem(s.itemName, s.itemId);
    ComboBox1->setEnabled(false);
    ComboBox2->clear();
    // A coach who has left keeps the class until another is chosen.
    ComboBox2->addItems(staff::keepStored(staff::activeStaff(c), s.coach));
    ComboBox2->setCurrentText(s.coach);
    DateEdit1->setDate(s.date);
    Edit1->setText(s.start);
    Edit2->setText(s.end);
    Edit3->setText(s.room);
    Edit4->setValue(s.capacity);
    Edit5->setText(s.note);
    showSeries(false);
    Edit1->setFocus();
}

SessionInput TtkpqForm::input() const {
    SessionInput in;
    in.itemId = ComboBox1->currentData().toLongLong();
    in.date = DateEdit1->date();
    in.start = Edit1->text();
    in.end = Edit2->text();
    in.room = Edit3->text();
    in.coach = ComboBox2->currentText();
    // Clearing the box while changing a class also sends 0, not the capacity it had before.
    in.capacity = Edit4->text().trimmed().isEmpty() ? 0 : int(Edit4->value());
    in.note = Edit5->text();
    // Series data are filled in only when adding; a change always concerns the single class.
    if (editing_ == 0 && CheckBox1->isChecked()) {
        in.series = true;
        // Weekdays are passed on as 1 to 7, so ticks on Monday and Wednesday give the set {1, 3}.
        for (int i = 0; i < 7; ++i)
            if (Weekdays[i]->isChecked()) in.weekdays.insert(i + 1);
        in.until = DateEdit2->date();
    }
    return in;
}

QWidget* TtkpqForm::box(SessionField f) const {
    switch (f) {
    case SessionField::Item: return ComboBox1;
    case SessionField::Date: return DateEdit1;
    case SessionField::Start: return Edit1;
    case SessionField::End: return Edit2;
    case SessionField::Coach: return ComboBox2;
    case SessionField::Capacity: return Edit4;
    // The seven boxes share one field, so the focus goes to the first of them.
    case SessionField::Weekdays: return Weekdays[0];
    case SessionField::Until: return DateEdit2;
    case SessionField::None: break;
    }
    return nullptr;
}

void TtkpqForm::BitBtn1Click() {
    if (!Edit4->check()) return;
    db::Connection& c = session_.dm().mainADOC();
    const SessionInput in = input();
    // The branch not taken leaves its result at the default: a change reports 0 planned classes,
    // and adding reports nobody promoted.
    int planned = 0;
    std::vector<Promoted> promoted;
    QString refusal;
    Icon icon = Icon::Warning;
    SessionField field = SessionField::None;
    if (editing_ == 0) {
        const auto o = planSessions(c, in, Clock::now());
        if (o) planned = *o;
        else refusal = o.refusal.text, icon = o.refusal.icon, field = o.refusal.field;
    } else {
        const auto o = editSession(c, editing_, in, Clock::now());
        if (o) promoted = *o;
        else refusal = o.refusal.text, icon = o.refusal.icon, field = o.refusal.field;
    }
    // A refusal is recognised by its text alone, so every refusal from the logic must carry one.
    if (!refusal.isEmpty()) {
        ui::Msg::show(icon, ui::kCaption, refusal);
        if (QWidget* w = box(field)) w->setFocus();
        return;
    }
    // accept() hides the dialog but does not leave this method, so onSaved runs before a blocking
    // exec() returns to the caller.
    accept();
    if (onSaved) onSaved(planned, promoted);
}

} // namespace velmo::classes
