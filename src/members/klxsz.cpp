/*
 * Dialog that adds a card type or changes the terms of an existing one. prepareForAdding or
 * prepareForModifying fills the boxes and sets mode_ and id_, which BitBtn1Click later passes to
 * saveCardType along with the box texts. The usage window has two sets of controls, a daily time
 * span and seven weekday boxes, and showDaily switches between them. The click handlers keep the
 * visible set in step with the chosen mode while 使用时段 is ticked. A successful save emits saved and
 * closes the dialog; a refusal leaves it open.
 */
#include "members/klxsz.h"
#include "platform/cause.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ime/ime.h"

#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::members {

namespace {
QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }
} // namespace

TklxszForm::TklxszForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("klxszForm");
    setWindowTitle(QStringLiteral("会员卡类型设置"));
    setFixedSize(454, 350);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("卡类型设置"), this);
    GroupBox1->setObjectName("GroupBox1");
    Edit1 = ui::named<QLineEdit>("Edit1", GroupBox1);
    Edit2 = ui::named<QLineEdit>("Edit2", GroupBox1);
    Edit3 = ui::named<QLineEdit>("Edit3", GroupBox1);
    Edit4 = ui::named<QLineEdit>("Edit4", GroupBox1);
    CurrencyEdit1 = ui::named<QLineEdit>("CurrencyEdit1", GroupBox1);
    CurrencyEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit5 = ui::named<QLineEdit>("Edit5", GroupBox1);
    Edit6 = ui::named<QLineEdit>("Edit6", GroupBox1);
    ui::countBox(Edit3);
    ui::countBox(Edit4);
    ui::countBox(Edit6);
    ui::moneyBox(CurrencyEdit1);
    ui::moneyBox(Edit5);  // digits and "." only; its leave rule is its own (Edit5Exit)

    auto* g = new QGridLayout(GroupBox1);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(label(QStringLiteral("类型编号："), GroupBox1), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(label(QStringLiteral("类型名称："), GroupBox1), 0, 2);
    g->addWidget(Edit2, 0, 3);
    g->addWidget(label(QStringLiteral("有效次数："), GroupBox1), 1, 0);
    g->addWidget(Edit3, 1, 1);
    g->addWidget(label(QStringLiteral("有效天数："), GroupBox1), 1, 2);
    g->addWidget(Edit4, 1, 3);
    g->addWidget(label(QStringLiteral("售    价："), GroupBox1), 2, 0);
    g->addWidget(CurrencyEdit1, 2, 1);
    g->addWidget(label(QStringLiteral("会员折扣："), GroupBox1), 2, 2);
    g->addWidget(Edit5, 2, 3);
    auto* pointsRow = new QHBoxLayout();
    pointsRow->addWidget(label(QStringLiteral("办卡和续费时增加积分"), GroupBox1));
    pointsRow->addWidget(Edit6);
    pointsRow->addStretch();
    Edit6->setFixedWidth(80);
    g->addLayout(pointsRow, 3, 0, 1, 4);
    auto* note = label(QStringLiteral("有效次数或天数为0时为不限次数或天数.会员折扣是购买商品时打的折扣."), GroupBox1);
    note->setObjectName("Label8");
    note->setWordWrap(true);
    note->setStyleSheet("QLabel{color:#0000a0;}");
    g->addWidget(note, 4, 0, 1, 4);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    CheckBox1 = new QCheckBox(QStringLiteral("使用时段"), panel);
    CheckBox1->setObjectName("CheckBox1");
    RadioButton1 = new QRadioButton(QStringLiteral("按每天"), panel);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("按每星期"), panel);
    RadioButton2->setObjectName("RadioButton2");

    DailyPanel = new QWidget(panel);
    DailyPanel->setObjectName("DailyPanel");
    MaskEdit1 = ui::named<QLineEdit>("MaskEdit1", DailyPanel);
    MaskEdit2 = ui::named<QLineEdit>("MaskEdit2", DailyPanel);
    for (QLineEdit* m : {MaskEdit1, MaskEdit2}) {
        // Two digits, a colon, two digits; untyped places show (and store) as 0.
        m->setInputMask("99:99;0");
        m->setFixedWidth(60);
    }
    auto* d = new QGridLayout(DailyPanel);
    d->setContentsMargins(0, 0, 0, 0);
    auto* dr = new QHBoxLayout();
    dr->addWidget(label(QStringLiteral("每天从"), DailyPanel));
    dr->addWidget(MaskEdit1);
    dr->addWidget(label(QStringLiteral("至"), DailyPanel));
    dr->addWidget(MaskEdit2);
    dr->addStretch();
    d->addLayout(dr, 0, 0);
    d->addWidget(label(QStringLiteral("每天的这个时间段该类型的会员可以使用"), DailyPanel), 1, 0);
    // The empty third row takes the spare height, which keeps the two rows above it together at
    // the top.
    d->setRowStretch(2, 1);

    WeeklyPanel = new QWidget(panel);
    WeeklyPanel->setObjectName("WeeklyPanel");
    auto* w = new QGridLayout(WeeklyPanel);
    w->setContentsMargins(0, 0, 0, 0);
    static const char* days[7] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QCheckBox(QString::fromUtf8(days[i]), WeeklyPanel);
        // CheckBox1 is already the 使用时段 box, so the numbering starts at 2: Monday (i = 0) is
        // CheckBox2 and Sunday (i = 6) is CheckBox8.
        b->setObjectName(QStringLiteral("CheckBox%1").arg(i + 2));
        weekdayBoxes[i] = b;
        // Monday to Friday on the first row, the weekend on the second.
        if (i < 5) w->addWidget(b, 0, i);
        else w->addWidget(b, 1, i - 5);
    }
    // The explanation beside the weekend: the weekly set takes the daily set's
    // two rows, so the group above keeps its room (its note may wrap).
    w->addWidget(label(QStringLiteral("每周的这些天该类型的会员可以使用"), WeeklyPanel), 1, 2, 1, 3);
    w->setRowStretch(2, 1);

    auto* p = new QGridLayout(panel);
    p->setContentsMargins(8, 4, 8, 4);
    p->setVerticalSpacing(2);
    auto* modeRow = new QHBoxLayout();
    modeRow->setSpacing(12);
    modeRow->addWidget(CheckBox1);
    modeRow->addSpacing(20);
    modeRow->addWidget(RadioButton1);
    modeRow->addWidget(RadioButton2);
    modeRow->addStretch();
    p->addLayout(modeRow, 0, 0);
    // Both sets share one place; only one is visible at a time.
    p->addWidget(DailyPanel, 1, 0);
    p->addWidget(WeeklyPanel, 1, 0);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    // Buttons in a QDialog are auto-default, so Enter in a text box would press one of them.
    // Turning that off leaves the key to enterAsTab below.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setFixedWidth(80);
    }
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 30);

    auto* v = new QVBoxLayout(this);
    v->setSpacing(6);
    v->addWidget(GroupBox1);
    v->addWidget(panel, 1);
    v->addLayout(buttons);
    // The dialog's height is fixed: the group keeps the height its wrapped
    // note needs at the dialog's width, the panel below takes what is left.
    ensurePolished();
    const QMargins m = v->contentsMargins();
    // The width passed is what the layout leaves the group: with side margins of 9 it would be 454
    // - 18 = 436. heightForWidth gives -1 when the height does not depend on the width, hence the
    // test for a positive value.
    if (const int h = GroupBox1->heightForWidth(width() - m.left() - m.right()); h > 0)
        GroupBox1->setMinimumHeight(h);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TklxszForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TklxszForm::BitBtn2Click);
    // These use clicked, which setChecked does not emit. The prepare methods can therefore set the
    // boxes without running the handlers, but must call showDaily themselves.
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, &TklxszForm::CheckBox1Click);
    ui::connectGuarded(RadioButton1, &QRadioButton::clicked, this, &TklxszForm::RadioButton1Click);
    ui::connectGuarded(RadioButton2, &QRadioButton::clicked, this, &TklxszForm::RadioButton2Click);
    ui::connectGuarded(Edit5, &QLineEdit::editingFinished, this, &TklxszForm::Edit5Exit);
    // Leaving the price box rewrites a readable amount in Money's own format; text that does not
    // parse stays as typed and goes to saveCardType like that.
    ui::connectGuarded(CurrencyEdit1, &QLineEdit::editingFinished, this, [this] {
        if (auto m = Money::parse(CurrencyEdit1->text())) CurrencyEdit1->setText(m->toString());
    });
    ui::enterAsTab(this);

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Needs every control above to exist already. It gives a new dialog a complete adding state,
    // even if no prepare method is called before it is shown.
    prepareForAdding();
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1", "Edit2"});
}

// displayText rather than text: the mask's blank character is 0, and text() drops blanks, so
// "08:30" would come back as "8:3".
QString TklxszForm::timeText(const QLineEdit* e) const { return e->displayText(); }

void TklxszForm::showDaily(bool daily) {
    DailyPanel->setVisible(daily);
    WeeklyPanel->setVisible(!daily);
}

void TklxszForm::setTimesToNow() {
    const QString now = Clock::now().toString("hh:mm");
    MaskEdit1->setText(now);
    MaskEdit2->setText(now);
}

// Undoes whatever an earlier prepareForModifying left behind, including the locked number and
// name, so one dialog can serve both uses in turn.
void TklxszForm::prepareForAdding() {
    showDaily(true);
    CheckBox1->setChecked(false);
    RadioButton1->setChecked(true);
    for (QCheckBox* b : weekdayBoxes) b->setChecked(false);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6}) e->clear();
    Edit5->setText(QStringLiteral("1.00"));
    CurrencyEdit1->setText(Money().toString());
    setTimesToNow();
    mode_ = EditMode::Add;
    id_ = 0;
    Edit1->setEnabled(true);
    Edit2->setEnabled(true);
    Edit1->setFocus();
}

// Sets the defaults for the window controls first and then overwrites the ones this type uses, so
// nothing from the type edited before shows through.
void TklxszForm::prepareForModifying(const CardType& t) {
    Edit1->setText(t.code);
    Edit2->setText(t.name);
    Edit3->setText(QString::number(t.visits));
    Edit4->setText(QString::number(t.days));
    Edit5->setText(QString::number(t.discount));
    Edit6->setText(QString::number(t.points));
    CurrencyEdit1->setText(t.price.toString());
    // Stays in the time boxes unless the type has a daily window (kind 1), whose own times replace
    // it below.
    setTimesToNow();
    CheckBox1->setChecked(t.hasWindow);
    RadioButton1->setChecked(true);
    showDaily(true);
    for (QCheckBox* b : weekdayBoxes) b->setChecked(false);
    if (t.hasWindow) {
        // Kind 2 is the weekly window, with its days held in time3; kind 1 is the daily one, from
        // time1 to time2. With another kind the daily defaults set above remain.
        if (t.windowKind == 2) {
            showDaily(false);
            RadioButton2->setChecked(true);
            const auto days = weekdaysOf(t.time3);
            // Entry 0 is Monday, the same order in which the constructor fills weekdayBoxes and
            // BitBtn1Click reads them back.
            for (int i = 0; i < 7; ++i) weekdayBoxes[i]->setChecked(days[i]);
        } else if (t.windowKind == 1) {
            MaskEdit1->setText(t.time1);
            MaskEdit2->setText(t.time2);
        }
    }
    mode_ = EditMode::Modify;
    // Kept for the save, which has to know which row to change; adding uses 0 instead.
    id_ = t.id;
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    Edit3->setFocus();
}

void TklxszForm::CheckBox1Click() {
    // Ticking shows the set the chosen mode uses, so what is saved is what is seen.
    if (CheckBox1->isChecked()) showDaily(RadioButton1->isChecked());
}

// With 使用时段 unticked the mode changes but the visible set does not. For example, choosing 按每星期
// then leaves the daily set showing, and ticking the box afterwards brings up the weekday set
// through CheckBox1Click.
void TklxszForm::RadioButton1Click() {
    if (CheckBox1->isChecked()) showDaily(true);
}

void TklxszForm::RadioButton2Click() {
    if (CheckBox1->isChecked()) showDaily(false);
}

// Runs when the discount box is left and again after a save, so both paths show the value through
// the same rule.
void TklxszForm::Edit5Exit() { Edit5->setText(discountBoxLeft(Edit5->text())); }

// Collects the boxes as plain text and leaves reading and checking them to saveCardType, so a bad
// value comes back as a refusal naming its field.
void TklxszForm::BitBtn1Click() {
    CardTypeForm f;
    f.code = Edit1->text();
    f.name = Edit2->text();
    f.visits = Edit3->text();
    f.days = Edit4->text();
    f.price = CurrencyEdit1->text();
    f.discount = Edit5->text();
    f.points = Edit6->text();
    // The times and the weekdays are both handed over whatever is visible; useWindow and daily
    // tell saveCardType which of them counts.
    f.useWindow = CheckBox1->isChecked();
    f.daily = RadioButton1->isChecked();
    f.time1 = timeText(MaskEdit1);
    f.time2 = timeText(MaskEdit2);
    for (int i = 0; i < 7; ++i) f.weekdays[i] = weekdayBoxes[i]->isChecked();

    CardTypeOutcome r;
    r = saveCardType(session_.dm().mainADOC(), f, mode_, id_);
    if (!r) {
        // Pairs each field a refusal can name with its box. A new field in CardTypeForm that can
        // be refused needs its own entry here.
        ui::showRefusal(r.refusal, {{CardTypeField::Code, Edit1},
                                    {CardTypeField::Name, Edit2},
                                    {CardTypeField::Visits, Edit3},
                                    {CardTypeField::Days, Edit4},
                                    {CardTypeField::Price, CurrencyEdit1},
                                    {CardTypeField::Discount, Edit5},
                                    {CardTypeField::Points, Edit6}});
        // Returns without emitting saved or closing, so the typed values stay for correction.
        return;
    }
    // The boxes show what was stored.
    if (Edit3->text().isEmpty()) Edit3->setText("0");
    if (Edit4->text().isEmpty()) Edit4->setText("0");
    if (Edit6->text().isEmpty()) Edit6->setText("0");
    Edit5Exit();
    // Emitted before accept, so directly connected listeners run while the dialog is still open;
    // the value is the one saveCardType returned.
    emit saved(*r);
    accept();
}

void TklxszForm::BitBtn2Click() { reject(); }

} // namespace velmo::members
