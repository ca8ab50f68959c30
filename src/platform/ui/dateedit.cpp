#include "platform/ui/dateedit.h"

#include "platform/clock.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace velmo::ui {

QDateEdit* dateBox(const char* name, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
    return d;
}

namespace {
// While empty the box holds its minimum, shown as the special value text.
// No date the program stores lies this early.
const QDate kEmpty(1752, 9, 14);
} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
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

void OptionalDateEdit::startFromToday() {
    if (!isEmpty()) return;
    setDate(Clock::today());
    lineEdit()->setCursorPosition(0);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on, as in every other box.
        QWidget::focusNextPrevChild(true);  // the next control, not the next section
        e->accept();
        return;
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
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        break;
    default:
        if (!e->text().isEmpty() && e->text().at(0).isPrint()) startFromToday();
        break;
    }
    QDateEdit::keyPressEvent(e);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* e) {
    // The calendar of an empty box opens on today.
    startFromToday();
    QDateEdit::mousePressEvent(e);
}

void OptionalDateEdit::stepBy(int steps) {
    if (isEmpty()) {
        startFromToday();
        return;
    }
    QDateEdit::stepBy(steps);
}

} // namespace velmo::ui
