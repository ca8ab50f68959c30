/*
 * Runs a modal dialog that adds or edits one reminder of a member, with separate time controls for
 * each of four repeat types. runAdd() and runEdit() set the private state and fill the controls,
 * then open() runs the window and returns whether a save succeeded. The index of the type box ties
 * everything together: it picks the visible page, the time box read on saving and the box a
 * refusal points at. The save handler collects the controls into one input for saveEvent() and
 * closes the window only when that succeeds.
 */
#include "reminders/zjtx.h"

#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

namespace velmo::reminders {

namespace {
// The mask fixes the shape to two digits, colon, two digits, colon, two digits. It does not limit
// the values, so 25:00:00 can be typed.
QLineEdit* timeBox(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask("99:99:99;_");
    e->setFixedWidth(80);
    return e;
}
QComboBox* numberList(const char* name, int last, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // Padded to two digits, 01 to 31 for `last` = 31, to match the two-character parts runEdit()
    // cuts from the stored text and the "dd" and "MM" texts of resetTimes().
    for (int i = 1; i <= last; ++i) c->addItem(QString::asprintf("%02d", i));
    c->setValidator(new QIntValidator(0, 99, c));   // digit keys only
    c->setFixedWidth(60);
    return c;
}
QWidget* page(std::initializer_list<QWidget*> items, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* i : items) {
        // Moves each item to the new page, whether it was created under another parent or, like
        // the small text labels, under none. The page then owns its items, and they are shown and
        // hidden with it.
        i->setParent(w);
        h->addWidget(i);
    }
    h->addStretch();
    return w;
}
} // namespace

TzjtxForm::TzjtxForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("zjtxForm");
    setWindowTitle(QStringLiteral("增加提醒"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* who = new QGroupBox(QStringLiteral("会员信息"), this);
    Label3 = ui::subjectLabel("Label3", who);
    Label4 = ui::subjectLabel("Label4", who);
    ui::captionGrid(new QGridLayout(who), who, 2,
                    {{QStringLiteral("会员卡号："), Label3}, {QStringLiteral("会员姓名："), Label4}});

    auto* what = new QGroupBox(QStringLiteral("提醒设置"), this);
    ComboBox1 = new QComboBox(what);
    ComboBox1->setObjectName("ComboBox1");
    // The order is the type number. The pages below, the `times` array in BitBtn1Click() and the
    // cases in runEdit() follow it, so a new type has to be added in all of them at the same
    // position.
    ComboBox1->addItems({QStringLiteral("一次性"), QStringLiteral("每天"), QStringLiteral("每月"), QStringLiteral("每年")});
    DateEdit1 = ui::dateBox("DateEdit1", what);
    MaskEdit1 = timeBox("MaskEdit1", what);
    MaskEdit2 = timeBox("MaskEdit2", what);
    MaskEdit3 = timeBox("MaskEdit3", what);
    MaskEdit4 = timeBox("MaskEdit4", what);
    ComboBox2 = numberList("ComboBox2", 31, what);
    ComboBox3 = numberList("ComboBox3", 12, what);
    ComboBox4 = numberList("ComboBox4", 31, what);
    TimePages = new QStackedWidget(what);
    TimePages->setObjectName("TimePages");
    TimePages->addWidget(page({DateEdit1, MaskEdit1}, TimePages));
    TimePages->addWidget(page({MaskEdit2}, TimePages));
    TimePages->addWidget(page({ComboBox2, new QLabel(QStringLiteral("号")), MaskEdit3}, TimePages));
    TimePages->addWidget(page({ComboBox3, new QLabel(QStringLiteral("月")), ComboBox4, new QLabel(QStringLiteral("日")),
                               MaskEdit4},
                              TimePages));
    Memo1 = new QPlainTextEdit(what);
    Memo1->setObjectName("Memo1");
    // Without this, Tab would put a tab character into the content instead of leaving the box.
    Memo1->setTabChangesFocus(true);
    auto* g = new QGridLayout(what);
    g->addWidget(new QLabel(QStringLiteral("提醒类型："), what), 0, 0);
    g->addWidget(ComboBox1, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("提醒时间："), what), 1, 0);
    g->addWidget(TimePages, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("提醒内容："), what), 2, 0, Qt::AlignTop);
    g->addWidget(Memo1, 2, 1);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(who);
    v->addWidget(what);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    // Also emitted when code changes the index, but not when the index set is the one already
    // current.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TzjtxForm::ComboBox1Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TzjtxForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    setFixedSize(420, 320);
}

// An empty selection has index -1 and falls back to the first page.
void TzjtxForm::ComboBox1Change() { TimePages->setCurrentIndex(std::max(0, ComboBox1->currentIndex())); }

void TzjtxForm::resetTimes() {
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight.
    const QDateTime now = Clock::now();
    DateEdit1->setDate(now.date());
    const QString t = now.time().toString("hh:mm:ss");
    // The hidden pages are filled too, so that switching the type shows the current time there and
    // not the entries of an earlier run.
    for (QLineEdit* e : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4}) e->setText(t);
    ComboBox2->setCurrentText(now.date().toString("dd"));
    ComboBox4->setCurrentText(now.date().toString("dd"));
    ComboBox3->setCurrentText(now.date().toString("MM"));
}

bool TzjtxForm::open(ReminderOpener opener) {
    opener_ = opener;
    // Only a successful save sets this again, so closing the window in any other way returns
    // false.
    saved_ = false;
    // Called directly because setting an unchanged index emits no signal, and the page must match
    // the type in that case too.
    ComboBox1Change();
    Memo1->setFocus();
    ui::execModal(*this);
    return saved_;
}

bool TzjtxForm::runAdd(const QString& card, const QString& name, const QString& memberType, ReminderOpener opener) {
    adding_ = true;
    id_ = 0;
    Label3->setText(card);
    Label4->setText(name);
    memberType_ = memberType;
    resetTimes();
    ComboBox1->setCurrentIndex(Once);
    Memo1->clear();
    return open(opener);
}

bool TzjtxForm::runEdit(qint64 id, const QString& card, const QString& name, const QString& memberType, int type,
                        const QString& when, const QString& content) {
    adding_ = false;
    id_ = id;
    Label3->setText(card);
    Label4->setText(name);
    memberType_ = memberType;
    // Runs before the stored values are put in: they overwrite only the controls of their own
    // type, and the other pages keep the current time.
    resetTimes();
    // A type outside 0 to 3 is shown as the nearest valid one. The switch below still tests the
    // original number, so such a reminder keeps the current time in its controls.
    ComboBox1->setCurrentIndex(std::clamp(type, 0, 3));
    // The text is cut by position and the separators are skipped unread. A one-time "2024-05-06
    // 08:30:00" gives the date from 0 to 9 and the time from 11. A yearly "05-06 08:30:00" gives
    // month 05, day 06 and the time from 6. A monthly text has its day at 0 and its time at 3.
    switch (type) {
    case Once:
        DateEdit1->setDate(Clock::parseDate(when.left(10)));
        MaskEdit1->setText(when.mid(11, 8));
        break;
    case Daily: MaskEdit2->setText(when); break;
    case Monthly:
        ComboBox2->setCurrentText(when.left(2));
        MaskEdit3->setText(when.mid(3, 8));
        break;
    case Yearly:
        ComboBox3->setCurrentText(when.left(2));
        ComboBox4->setCurrentText(when.mid(3, 2));
        MaskEdit4->setText(when.mid(6, 8));
        break;
    default: break;
    }
    Memo1->setPlainText(content);
    return open(ReminderOpener::Window);
}

void TzjtxForm::BitBtn1Click() {
    EventInput in;
    in.adding = adding_;
    in.id = id_;
    in.card = Label3->text();
    in.name = Label4->text();
    in.memberType = memberType_;
    in.type = ComboBox1->currentIndex();
    in.date = DateEdit1->date();
    QLineEdit* times[] = {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4};
    // Type 2 reads MaskEdit3, the time box on page 2. The clamp keeps the index inside the array
    // when no type is selected.
    in.time = times[std::clamp(in.type, 0, 3)]->text();
    in.day = in.type == Monthly ? ComboBox2->currentText() : ComboBox4->currentText();
    in.month = ComboBox3->currentText();
    in.content = Memo1->toPlainText();
    const bool panel = opener_ == ReminderOpener::MemberPanel;
    const auto o = saveEvent(session_.dm().mainADOC(), in, panel, Clock::today());
    if (!o) {
        // The boxes for Time and Day are chosen by the same tests as the values above, so a
        // refusal points at the visible box that was read. The window stays open with its entries.
        ui::showRefusal(o.refusal, {{EventField::Content, Memo1},
                                    {EventField::Date, DateEdit1},
                                    {EventField::Time, times[std::clamp(in.type, 0, 3)]},
                                    {EventField::Month, ComboBox3},
                                    {EventField::Day, in.type == Monthly ? ComboBox2 : ComboBox4}});
        return;
    }
    // Done after the save, so that the reopened data can include the reminder just written. Edits
    // run as ReminderOpener::Window and skip this.
    if (panel) session_.dm().ADODS_hytx.reopen();
    saved_ = true;
    accept();
}

} // namespace velmo::reminders
