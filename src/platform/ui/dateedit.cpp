#include "platform/ui/dateedit.h"

#include "platform/clock.h"
#include "platform/ui/msg.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace velmo::ui {

namespace {
// While empty the empty-able box holds its minimum, shown as the special
// value text. No date the program stores lies this early.
const QDate kEmpty(1752, 9, 14);

constexpr int kLongest = 10;  // "2027-01-10"

bool isSeparator(QChar c) { return c == '-' || c == '/' || c == '.'; }

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<QDate> valid(int y, int m, int d) {
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// The day of `base`'s month, kept inside the month of the new year or month.
int dayWithin(const QDate& base, int y, int m) {
    return std::min(base.day(), QDate(y, m, 1).daysInMonth());
}

// A typed text is whole when no further character could change its meaning.
bool isWhole(const QString& t) {
    if (allDigits(t)) return t.size() == 8;
    const QStringList parts = QString(t).replace('/', '-').replace('.', '-').split('-');
    return parts.size() == 3 && parts[0].size() == 4 && parts[2].size() == 2;
}

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
} // namespace

QString notADateText(const QString& typed) { return QStringLiteral("“%1”不是有效的日期！").arg(typed); }

std::optional<QDate> typedDate(const QString& typed, const QDate& base) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (allDigits(t)) {
        switch (t.size()) {
        case 8:
            return valid(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
        case 1:
        case 2:
            return valid(base.year(), base.month(), t.toInt());
        case 4: {
            const int head = t.left(2).toInt();
            // "0115" is a month and a day; "2028" can only be a year.
            if (head >= 1 && head <= 12) return valid(base.year(), head, t.right(2).toInt());
            const int y = t.toInt();
            if (y < 1000) return std::nullopt;
            return valid(y, base.month(), dayWithin(base, y, base.month()));
        }
        default:
            return std::nullopt;
        }
    }
    const QStringList parts = QString(t).replace('/', '-').replace('.', '-').split('-');
    for (const QString& p : parts)
        if (!allDigits(p)) return std::nullopt;
    auto short_ = [](const QString& p) { return p.size() <= 2; };
    if (parts.size() == 3 && parts[0].size() == 4 && short_(parts[1]) && short_(parts[2]))
        return valid(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (parts.size() == 2 && short_(parts[0]) && short_(parts[1]))
        return valid(base.year(), parts[0].toInt(), parts[1].toInt());
    return std::nullopt;
}

// ---------------------------------------------------------------- DateBox

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

void DateBox::startTyping() {
    typing_ = true;
    typed_.clear();
    // The half-typed text is no date: nothing is read from it until it is taken.
    setKeyboardTracking(false);
}

void DateBox::showTyped() {
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(int(typed_.size()));
}

void DateBox::stopTyping() {
    typing_ = false;
    typed_.clear();
    setKeyboardTracking(true);
    setDate(date());  // the date shown again in place of the typed text
}

bool DateBox::finishTyping() {
    if (!typing_) return true;
    if (typed_.isEmpty()) {
        stopTyping();
        typedNothing();
        return true;
    }
    const QString typed = typed_;
    const auto d = typedDate(typed, typingBase());
    stopTyping();
    if (d && *d > kEmpty && *d >= minimumDate() && *d <= maximumDate()) {
        setDate(*d);
        selectAll();
        return true;
    }
    if (refusing_) return false;
    refusing_ = true;
    Msg::error(notADateText(typed));
    refusing_ = false;
    // Back into the box once the message is gone (the box may be losing the
    // focus right now, so the request is queued behind the focus change).
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return false;
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    const bool plain = (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const QString text = e->text();
    if (plain && text.size() == 1 && (text[0].isDigit() || isSeparator(text[0]))) {
        if (!typing_) startTyping();
        if (typed_.size() < kLongest) typed_ += isSeparator(text[0]) ? QChar('-') : text[0];
        showTyped();
        if (isWhole(typed_)) finishTyping();
        e->accept();
        return;
    }
    if (typing_) {
        switch (e->key()) {
        case Qt::Key_Backspace:
            typed_.chop(1);
            showTyped();
            e->accept();
            return;
        case Qt::Key_Escape:
            stopTyping();
            break;  // and on to the window, which closes
        default:
            // Enter, Tab, the arrows: the typed date first.
            if (!finishTyping()) {
                e->accept();
                return;
            }
            break;
        }
    } else if (plain && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) &&
               lineEdit()->selectedText() == lineEdit()->text()) {
        // The whole date rubbed out: the box waits for a new one.
        startTyping();
        showTyped();
        e->accept();
        return;
    }
    QDateEdit::keyPressEvent(e);
}

void DateBox::focusInEvent(QFocusEvent* e) {
    QDateEdit::focusInEvent(e);
    // A click puts the cursor where it lands; coming back from the calendar keeps the selection.
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason) selectAll();
}

void DateBox::focusOutEvent(QFocusEvent* e) {
    if (typing_ && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) {
        // A window closing (Cancel, Esc) reads nothing from the box.
        if (!window()->isVisible()) stopTyping();
        else if (!refusing_) finishTyping();
    }
    QDateEdit::focusOutEvent(e);
}

QDateEdit* dateBox(const char* name, QWidget* parent) {
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    return d;
}

// ---------------------------------------------------------------- OptionalDateEdit

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : DateBox(parent) {
    setMinimumDate(kEmpty);
    setMaximumDate(QDate(9999, 12, 31));
    // A blank, not an empty string: an empty special text would switch it off.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kEmpty);
    connect(this, &QDateEdit::dateChanged, this, [this] { emit valueChanged(value()); });
}

bool OptionalDateEdit::isEmpty() const { return date() == kEmpty; }

QDate OptionalDateEdit::value() const { return isEmpty() ? QDate() : date(); }

QString OptionalDateEdit::valueText() const { return isEmpty() ? QString() : Clock::dateText(date()); }

void OptionalDateEdit::setValue(const QDate& d) { setDate(d.isValid() && d > kEmpty ? d : kEmpty); }

void OptionalDateEdit::clear() { setDate(kEmpty); }

QDate OptionalDateEdit::typingBase() const { return isEmpty() ? Clock::today() : date(); }

void OptionalDateEdit::startFromToday() {
    if (!isEmpty()) return;
    setDate(Clock::today());
    lineEdit()->setCursorPosition(0);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* e) {
    if (!isTyping()) {
        switch (e->key()) {
        case Qt::Key_Delete:
            clear();
            e->accept();
            return;
        case Qt::Key_Backspace:
            if (isEmpty() || lineEdit()->selectedText() == lineEdit()->text()) {
                clear();
                e->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    if (isEnter(e)) {
        // Enter moves on, as in every other box, once a typed date is taken.
        if (finishTyping()) QWidget::focusNextPrevChild(true);  // the next control, not the next section
        e->accept();
        return;
    }
    DateBox::keyPressEvent(e);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* e) {
    // The calendar of an empty box opens on today.
    if (!isTyping()) startFromToday();
    DateBox::mousePressEvent(e);
}

void OptionalDateEdit::stepBy(int steps) {
    if (isEmpty()) {
        startFromToday();
        return;
    }
    DateBox::stepBy(steps);
}

} // namespace velmo::ui
