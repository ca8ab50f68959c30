/*
 * Edits one row of settings: run() loads it into the boxes, BitBtn1Click gathers the texts into a
 * QtszInput, and parseOtherSettings turns them into values or a refusal that names the field. The
 * parser touches no widget, so box() translates that field back into the box to focus. Only a
 * complete, valid set is written. saved_ carries the result from the button handler back to run(),
 * and is empty if nothing was saved.
 */
#include "maintenance/qtsz.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <limits>

namespace velmo::maintenance {

using namespace qtsz_text;

// Checks the fields in a fixed order, money first and then the counts, and stops at the first bad
// one. With "abc" as the sale rate and "x" as the exchange days, the refusal names 消费积分 and
// CurrencyEdit2; the days are not looked at until the rate is right.
Outcome<data::OtherSettings, QtszField> parseOtherSettings(const QtszInput& in) {
    using O = Outcome<data::OtherSettings, QtszField>;
    data::OtherSettings s;
    // Blank gives zero, while unreadable or negative text gives nullopt, so the caller can tell an
    // empty box from a bad one.
    const auto money = [](const QString& t) -> std::optional<Money> {
        if (t.trimmed().isEmpty()) return Money();
        const auto m = Money::parse(t.trimmed());
        if (!m || m->cents() < 0) return std::nullopt;
        return m;
    };
    // Blank gives 0. Signs, decimal points and inner spaces are refused because every character
    // must be a digit: "007" is 7, while "+5" and "-1" are refused.
    const auto count = [](const QString& t) -> std::optional<qint64> {
        const QString s = t.trimmed();
        if (s.isEmpty()) return qint64(0);
        // isDigit() also accepts the digits of other scripts, which all lie above '9' in Unicode;
        // the second test limits the text to 0 to 9.
        for (QChar ch : s)
            if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        // Two limits apply: ok is false when the number does not fit 64 bits, and the second test
        // refuses what does not fit 32. 2147483647 passes, 2147483648 does not.
        if (!ok || n > std::numeric_limits<qint32>::max()) return std::nullopt;
        return n;
    };
    struct M { const QString* text; Money* out; QtszField f; const char* name; };
    for (const M& m : {M{&in.referralRate, &s.referralRate, QtszField::CurrencyEdit1, "介绍积分"},
                       M{&in.saleRate, &s.saleRate, QtszField::CurrencyEdit2, "消费积分"}}) {
        const auto v = money(*m.text);
        if (!v) return O::refused(kBadMoney.arg(QString::fromUtf8(m.name)), Icon::Error, m.f);
        *m.out = *v;
    }
    struct C { const QString* text; QtszField f; const char* name; };
    // The position in this table is the index into v below, so a new entry needs the array size,
    // the loop bound and the assignments changed with it. The order also decides which of several
    // bad counts is reported.
    const C counts[] = {{&in.exchangePoints, QtszField::Edit1, "使用积分"}, {&in.exchangeDays, QtszField::Edit2, "兑换会籍"},
                        {&in.lockerLead, QtszField::Edit3, "衣柜提醒"},     {&in.memberLead, QtszField::Edit4, "会员提醒"},
                        {&in.birthdayLead, QtszField::Edit5, "生日提醒"},
                        {&in.classCancelHours, QtszField::Edit6, "取消截止"},
                        {&in.classCheckInLead, QtszField::Edit7, "签到提前"},
                        {&in.classNoShowLimit, QtszField::Edit8, "缺席限制"}};
    qint64 v[8];
    for (int i = 0; i < 8; ++i) {
        const auto n = count(*counts[i].text);
        if (!n) return O::refused(kBadCount.arg(QString::fromUtf8(counts[i].name)), Icon::Error, counts[i].f);
        v[i] = *n;
    }
    s.exchangePoints = v[0];
    s.exchangeDays = v[1];
    // The narrowing casts from here on lose nothing, as count() has already refused anything above
    // the 32-bit maximum.
    s.lockerLead = static_cast<int>(v[2]);
    s.memberLead = static_cast<int>(v[3]);
    s.birthdayLead = static_cast<int>(v[4]);
    s.classCancelHours = static_cast<int>(v[5]);
    s.classCheckInLead = static_cast<int>(v[6]);
    s.classNoShowLimit = static_cast<int>(v[7]);
    s.dailyReminder = in.dailyReminder;
    s.unattended = in.unattended;
    return O::ok(s);
}

// Builds the window without values; run() loads those on each showing.
TqtszForm::TqtszForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("qtszForm");
    setWindowTitle(QStringLiteral("其它设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CurrencyEdit1 = new ui::MoneyEdit(this);
    CurrencyEdit2 = new ui::MoneyEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit2->setObjectName("CurrencyEdit2");
    // Left with a malformed rate, a box says what 确定 would say of it.
    CurrencyEdit1->setRefusalText(kBadMoney.arg(QStringLiteral("介绍积分")));
    CurrencyEdit2->setRefusalText(kBadMoney.arg(QStringLiteral("消费积分")));
    Edit1 = new ui::CountEdit(this);
    Edit2 = new ui::CountEdit(this);
    Edit3 = new ui::CountEdit(this);
    Edit4 = new ui::CountEdit(this);
    Edit5 = new ui::CountEdit(this);
    Edit6 = new ui::CountEdit(this);
    Edit7 = new ui::CountEdit(this);
    Edit8 = new ui::CountEdit(this);
    // The object names are numbered by place in the list, so the list has to keep the order Edit1
    // to Edit8.
    int i = 1;
    for (ui::CountEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        e->setObjectName(QStringLiteral("Edit%1").arg(i++));
    // The list type is spelled out because the boxes are of two different classes, from which the
    // compiler could not deduce a common element type.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{CurrencyEdit1, CurrencyEdit2, Edit1, Edit2, Edit3, Edit4, Edit5,
                                                          Edit6, Edit7, Edit8})
        e->setFixedWidth(70);
    CheckBox1 = new QCheckBox(QStringLiteral("系统运行时显示每日提醒窗口"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("无人值守状态"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2->setObjectName("CheckBox2");

    // Lays out one line as label, box, unit in columns 0 to 2, so that the boxes within a group
    // line up.
    auto row = [this](QGridLayout* g, int r, const char* before, QWidget* box, const char* after) {
        g->addWidget(new QLabel(QString::fromUtf8(before), this), r, 0, Qt::AlignRight);
        g->addWidget(box, r, 1);
        g->addWidget(new QLabel(QString::fromUtf8(after), this), r, 2);
    };
    auto* points = new QGroupBox(QStringLiteral("积分设置"), this);
    auto* pg = new QGridLayout(points);
    row(pg, 0, "会员交费", CurrencyEdit1, "元介绍人积一分");
    row(pg, 1, "会员消费", CurrencyEdit2, "元积一分");
    // This line holds two boxes in one sentence, which row() cannot do, so it gets its own layout
    // across columns 1 and 2.
    auto* rate = new QHBoxLayout();
    rate->addWidget(Edit1);
    rate->addWidget(new QLabel(QStringLiteral("积分可兑换"), this));
    rate->addWidget(Edit2);
    rate->addWidget(new QLabel(QStringLiteral("天会籍"), this));
    rate->addStretch();
    pg->addWidget(new QLabel(QStringLiteral("使    用"), this), 2, 0, Qt::AlignRight);
    pg->addLayout(rate, 2, 1, 1, 2);
    auto* reminders = new QGroupBox(QStringLiteral("提醒设置"), this);
    auto* rg = new QGridLayout(reminders);
    row(rg, 0, "衣柜到期提前", Edit3, "天提醒");
    row(rg, 1, "会员到期提前", Edit4, "天提醒");
    row(rg, 2, "会员生日提前", Edit5, "天提醒");
    rg->addWidget(CheckBox1, 3, 0, 1, 3);
    auto* classes = new QGroupBox(QStringLiteral("团课设置"), this);
    auto* cg = new QGridLayout(classes);
    row(cg, 0, "开课前", Edit6, "小时之前可取消预约");
    row(cg, 1, "开课前", Edit7, "分钟起刷卡签到团课");
    row(cg, 2, "30天内缺席", Edit8, "次不能预约（0为不限）");
    auto* desk = new QHBoxLayout();
    desk->addWidget(CheckBox2);
    desk->addWidget(new QLabel(QStringLiteral("(会员刷卡后自动登记)"), this));
    desk->addStretch();

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(points);
    v->addWidget(reminders);
    v->addWidget(classes);
    v->addLayout(desk);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TqtszForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
    // Comes last because the size hint is only complete once all groups are in the layout; the
    // width is at least 360.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

// Turns a refused field into the widget to focus. None, and any value added to the enum without a
// case here, gives nullptr.
QWidget* TqtszForm::box(QtszField f) const {
    switch (f) {
    case QtszField::CurrencyEdit1: return CurrencyEdit1;
    case QtszField::CurrencyEdit2: return CurrencyEdit2;
    case QtszField::Edit1: return Edit1;
    case QtszField::Edit2: return Edit2;
    case QtszField::Edit3: return Edit3;
    case QtszField::Edit4: return Edit4;
    case QtszField::Edit5: return Edit5;
    case QtszField::Edit6: return Edit6;
    case QtszField::Edit7: return Edit7;
    case QtszField::Edit8: return Edit8;
    default: return nullptr;
    }
}

std::optional<data::OtherSettings> TqtszForm::run() {
    // Read anew on each call, so edits abandoned by an earlier cancel do not reappear.
    const data::OtherSettings s = data::readOtherSettings(session_.dm().mainADOC());
    CurrencyEdit1->setValue(s.referralRate);
    CurrencyEdit2->setValue(s.saleRate);
    Edit1->setValue(s.exchangePoints);
    Edit2->setValue(s.exchangeDays);
    Edit3->setValue(s.lockerLead);
    Edit4->setValue(s.memberLead);
    Edit5->setValue(s.birthdayLead);
    Edit6->setValue(s.classCancelHours);
    Edit7->setValue(s.classCheckInLead);
    Edit8->setValue(s.classNoShowLimit);
    CheckBox1->setChecked(s.dailyReminder);
    CheckBox2->setChecked(s.unattended);
    // Without this, cancelling a reused window would return the settings saved in an earlier run.
    saved_.reset();
    CurrencyEdit1->setFocus();
    ui::execModal(*this);
    return saved_;
}

void TqtszForm::BitBtn1Click() {
    // The parser would take a blank as 0 anyway; writing it into the box shows the user the value
    // that is about to be stored. The money boxes are left as typed.
    for (ui::CountEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        if (e->text().trimmed().isEmpty()) e->setText("0");
    // The values are matched to QtszInput's members by position: the two switches come after the
    // fifth count, and the three class counts follow them. Since most members are plain strings,
    // swapping two of those would still compile.
    const auto o = parseOtherSettings({CurrencyEdit1->text(), CurrencyEdit2->text(), Edit1->text(), Edit2->text(),
                                       Edit3->text(), Edit4->text(), Edit5->text(), CheckBox1->isChecked(),
                                       CheckBox2->isChecked(), Edit6->text(), Edit7->text(), Edit8->text()});
    if (!o) {
        // The window stays open with the texts untouched, and the focus goes to the box at fault.
        ui::showRefusal(o.refusal, {{o.refusal.field, box(o.refusal.field)}});
        return;
    }
    // A failed write throws to the application's guard: no success message then.
    data::saveOtherSettings(session_.dm().mainADOC(), *o);
    // Set only after the write has returned, so a write that throws leaves run() with nothing to
    // report.
    saved_ = *o;
    // Runs before the message and before the window closes, so the listener has the new values
    // first. The callback is optional.
    if (onSaved_) onSaved_(*o);
    ui::Msg::exclamation(kSaved);
    accept();
}

} // namespace velmo::maintenance
