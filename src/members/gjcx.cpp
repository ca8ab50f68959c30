/*
 * Collects up to sixteen search criteria in a modal dialog and turns the ticked ones into a filter
 * on a dataset the caller supplies. run() clears the form, keeps a pointer to the dataset while
 * the dialog is up and waits; confirming passes criteria() through advancedFilter() and sets the
 * result as the filter, while cancelling leaves the filter alone. One index from 0 to 15 ties a
 * checkbox to its caption, grid row, inputs and tab position, so these must change together.
 * Signals from the inputs set the ticks, and criteria() goes by the ticks.
 */
#include "members/gjcx.h"

#include "data/cardtype.h"
#include "data/locker.h"
#include "data/words.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "staff/staffpicks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <vector>

namespace velmo::members {

FillingComboBox::FillingComboBox(Fill fill, QWidget* parent) : QComboBox(parent), fill_(std::move(fill)) {}

// The choices are read again at each drop. clear() empties the text and addItems() on an empty box
// makes the first entry current, so the old text is saved first and looked up afterwards.
void FillingComboBox::showPopup() {
    if (fill_) {
        const QString keep = currentText();
        // Without the block, the passing text changes would reach the form's currentTextChanged
        // handlers and could alter the criterion's tick, though the text ends up as it was.
        blockSignals(true);
        clear();
        addItems(fill_());
        // findText gives -1 when the text is not among the new choices, and index -1 leaves the
        // box blank; the next line then puts the typed text back.
        setCurrentIndex(findText(keep));
        if (currentIndex() < 0) setEditText(keep);
        blockSignals(false);
    }
    QComboBox::showPopup();
}

namespace {
// An unticked box gives nullopt, whatever its input holds. A ticked one with a blank input gives
// an empty string, which is a value and not the same as nullopt.
std::optional<QString> textIf(const QCheckBox* box, const QString& text) {
    if (!box->isChecked()) return std::nullopt;
    return text.trimmed();
}
} // namespace

TgjcxForm::TgjcxForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("gjcxForm");
    setWindowTitle(QStringLiteral("高级查询"));
    static const char* const captions[16] = {"会员卡号", "会员姓名", "会员类型", "会员状态", "移动电话", "固定电话",
                                             "加入时间", "开卡日期", "到期日期", "会员生日", "会员性别", "健身教练",
                                             "衣柜编号", "会籍顾问", "健身需求", "剩余次数少于"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        grid->addWidget(CheckBox[i], i, 0);
    }
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    // The length limit keeps the later conversion in range: two digits reach 99 for a month or
    // day, nine reach 999999999, which still fits a 32-bit int.
    auto count = [&](const char* name, int digits) {
        auto* e = new ui::CountEdit(this);
        e->setObjectName(name);
        e->setMaxLength(digits);
        e->setEmptyStaysEmpty(true);  // an empty box is a criterion not given
        return e;
    };
    auto date = [&](const char* name) {
        auto* d = new ui::OptionalDateEdit(this);
        d->setObjectName(name);
        return d;
    };
    // With a fill the list is read at each drop, so building the form runs no query for it; {}
    // gives a plain box with the fixed entries.
    auto combo = [&](const char* name, FillingComboBox::Fill fill, const QStringList& fixed = {}) {
        QComboBox* b = fill ? new FillingComboBox(std::move(fill), this) : new QComboBox(this);
        b->setObjectName(name);
        b->setEditable(true);
        b->addItems(fixed);
        return b;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    ComboBox1 = combo("ComboBox1", [this] { return data::cardTypeNames(c_); });
    ComboBox2 = combo("ComboBox2", {}, {data::words::kMemberUsable, data::words::kMemberDisabled});
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    DateEdit1 = date("DateEdit1"); DateEdit2 = date("DateEdit2");
    DateEdit3 = date("DateEdit3"); DateEdit4 = date("DateEdit4");
    DateEdit5 = date("DateEdit5"); DateEdit6 = date("DateEdit6");
    Edit5 = count("Edit5", 2); Edit6 = count("Edit6", 2); Edit7 = count("Edit7", 2); Edit8 = count("Edit8", 2);
    ComboBox3 = combo("ComboBox3", {}, {QStringLiteral("男"), QStringLiteral("女")});
    ComboBox4 = combo("ComboBox4", [this] { return staff::coaches(c_); });
    ComboBox5 = combo("ComboBox5", [this] { return data::lockerNumbers(c_); });
    ComboBox6 = combo("ComboBox6", [this] { return staff::consultants(c_); });
    Edit9 = edit("Edit9");
    Edit10 = count("Edit10", 9);

    auto pair = [&](QWidget* a, QWidget* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // The pair reads as one range: "至" between two dates of one width,
        // not the second date at the far edge.
        h->addWidget(a, 1);
        h->addWidget(new QLabel(QStringLiteral("至"), w));
        h->addWidget(b, 1);
        return w;
    };
    grid->addWidget(Edit1, 0, 1); grid->addWidget(Edit2, 1, 1);
    grid->addWidget(ComboBox1, 2, 1); grid->addWidget(ComboBox2, 3, 1);
    grid->addWidget(Edit3, 4, 1); grid->addWidget(Edit4, 5, 1);
    grid->addWidget(pair(DateEdit1, DateEdit2), 6, 1);
    grid->addWidget(pair(DateEdit3, DateEdit4), 7, 1);
    grid->addWidget(pair(DateEdit5, DateEdit6), 8, 1);
    auto* birthday = new QWidget(this);
    auto* bh = new QHBoxLayout(birthday);
    bh->setContentsMargins(0, 0, 0, 0);
    for (auto [w, t] : {std::pair<QWidget*, const char*>{Edit5, "月"}, {Edit6, "日  至"}, {Edit7, "月"}, {Edit8, "日"}}) {
        bh->addWidget(w);
        bh->addWidget(new QLabel(QString::fromUtf8(t), birthday));
    }
    grid->addWidget(birthday, 9, 1);
    grid->addWidget(ComboBox3, 10, 1); grid->addWidget(ComboBox4, 11, 1);
    grid->addWidget(ComboBox5, 12, 1); grid->addWidget(ComboBox6, 13, 1);
    grid->addWidget(Edit9, 14, 1); grid->addWidget(Edit10, 15, 1);

    // No default button: Enter moves on to the next box, as in every window.
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Ticking follows typing.
    auto follow = [this](int box, std::function<bool()> filled) {
        return [this, box, filled] { CheckBox[box]->setChecked(filled()); };
    };
    auto onText = [&](QLineEdit* e, int box) {
        connect(e, &QLineEdit::textChanged, this, follow(box, [e] { return !e->text().trimmed().isEmpty(); }));
    };
    auto onCombo = [&](QComboBox* b, int box) {
        connect(b, &QComboBox::currentTextChanged, this, follow(box, [b] { return !b->currentText().trimmed().isEmpty(); }));
    };
    auto onDates = [&](ui::OptionalDateEdit* a, ui::OptionalDateEdit* b, int box) {
        auto f = follow(box, [a, b] { return !a->isEmpty() || !b->isEmpty(); });
        connect(a, &ui::OptionalDateEdit::valueChanged, this, f);
        connect(b, &ui::OptionalDateEdit::valueChanged, this, f);
    };
    onText(Edit1, 0); onText(Edit2, 1); onCombo(ComboBox1, 2); onCombo(ComboBox2, 3);
    onText(Edit3, 4); onText(Edit4, 5);
    onDates(DateEdit1, DateEdit2, 6); onDates(DateEdit3, DateEdit4, 7); onDates(DateEdit5, DateEdit6, 8);
    // Typing 3 in Edit5 ticks CheckBox[9]; deleting it unticks the box only if the other three are
    // blank too.
    auto bday = follow(9, [this] {
        return !Edit5->text().isEmpty() || !Edit6->text().isEmpty() || !Edit7->text().isEmpty() || !Edit8->text().isEmpty();
    });
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8}) connect(e, &QLineEdit::textChanged, this, bday);
    onCombo(ComboBox3, 10); onCombo(ComboBox4, 11); onCombo(ComboBox5, 12); onCombo(ComboBox6, 13);
    onText(Edit9, 14); onText(Edit10, 15);

    // Tab and Enter go row by row: a criterion's box, then its inputs.
    const std::vector<QWidget*> rows[16] = {
        {Edit1}, {Edit2}, {ComboBox1}, {ComboBox2}, {Edit3}, {Edit4},
        {DateEdit1, DateEdit2}, {DateEdit3, DateEdit4}, {DateEdit5, DateEdit6},
        {Edit5, Edit6, Edit7, Edit8}, {ComboBox3}, {ComboBox4}, {ComboBox5}, {ComboBox6}, {Edit9}, {Edit10}};
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* w) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    for (int i = 0; i < 16; ++i) {
        chain(CheckBox[i]);
        for (QWidget* w : rows[i]) chain(w);
    }
    chain(BitBtn1);
    chain(BitBtn2);
    ui::enterAsTab(this);
}

void TgjcxForm::clearAll() {
    // Two loops, because a braced list must have one pointer type: these are QLineEdit, the next
    // five ui::CountEdit.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit9}) e->clear();
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit10}) e->clear();
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6}) {
        b->setCurrentIndex(-1);
        b->setEditText(QString());
    }
    for (auto* d : {DateEdit1, DateEdit2, DateEdit3, DateEdit4, DateEdit5, DateEdit6}) d->clear();
    // Clearing a line edit that is already blank emits no textChanged, so a box ticked by hand
    // would stay ticked without this pass. It comes last, after the signals from the clearing.
    for (QCheckBox* b : CheckBox) b->setChecked(false);
}

// Text criteria drop out as nullopt when unticked. Dates and the birthday are copied either way
// with the tick beside them, so a reader must test that flag before the values.
AdvancedCriteria TgjcxForm::criteria() const {
    AdvancedCriteria k;
    k.card = textIf(CheckBox[0], Edit1->text());
    k.name = textIf(CheckBox[1], Edit2->text());
    k.type = textIf(CheckBox[2], ComboBox1->currentText());
    k.state = textIf(CheckBox[3], ComboBox2->currentText());
    k.mobile = textIf(CheckBox[4], Edit3->text());
    k.phone = textIf(CheckBox[5], Edit4->text());
    k.joined = {CheckBox[6]->isChecked(), DateEdit1->value(), DateEdit2->value()};
    k.opened = {CheckBox[7]->isChecked(), DateEdit3->value(), DateEdit4->value()};
    k.expires = {CheckBox[8]->isChecked(), DateEdit5->value(), DateEdit6->value()};
    k.birthdayOn = CheckBox[9]->isChecked();
    // toInt turns a blank input into 0, so a start of 3/15 with no end arrives as 3, 15, 0, 0.
    k.fromMonth = Edit5->text().toInt();
    k.fromDay = Edit6->text().toInt();
    k.toMonth = Edit7->text().toInt();
    k.toDay = Edit8->text().toInt();
    k.gender = textIf(CheckBox[10], ComboBox3->currentText());
    k.coach = textIf(CheckBox[11], ComboBox4->currentText());
    k.locker = textIf(CheckBox[12], ComboBox5->currentText());
    k.consultant = textIf(CheckBox[13], ComboBox6->currentText());
    k.goal = textIf(CheckBox[14], Edit9->text());
    // Ticked by hand with the input blank, this gives 0 and not an unset value.
    if (CheckBox[15]->isChecked()) k.remainingAtMost = Edit10->text().trimmed().toLongLong();
    return k;
}

bool TgjcxForm::run(db::Dataset& members) {
    // BitBtn1Click finds the dataset through members_, so it is set before the dialog starts and
    // dropped afterwards, leaving no pointer to the caller's dataset.
    members_ = &members;
    clearAll();
    Edit1->setFocus();
    const int r = ui::execModal(*this);
    members_ = nullptr;
    return r == QDialog::Accepted;
}

// The filter is set before accept() ends the modal loop, so it is in place when run() returns
// true. With no dataset, outside run(), the click just closes the dialog.
void TgjcxForm::BitBtn1Click() {
    if (members_) {
        members_->clearFilter();
        members_->setFilter(advancedFilter(*members_, criteria()));
    }
    accept();
}

} // namespace velmo::members
