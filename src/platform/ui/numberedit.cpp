#include "platform/ui/numberedit.h"

#include "platform/ui/msg.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <limits>

namespace velmo::ui {

QString notANumberText(const QString& text) { return QStringLiteral("“%1”不是有效的数值！").arg(text); }

NumberEdit::NumberEdit(const QString& allowedPattern, QWidget* parent) : QLineEdit(parent) {
    // The validator only limits the characters; whether the whole text is a
    // number is decided when the box is left, as the operator may still be typing.
    keys_ = new QRegularExpressionValidator(QRegularExpression(allowedPattern), this);
    setValidator(keys_);
    setText(QStringLiteral("0"));
}

void NumberEdit::setAllowedPattern(const QString& allowedPattern) {
    keys_->setRegularExpression(QRegularExpression(allowedPattern));
}

bool NumberEdit::isValid() const { return shownForm(text()).has_value(); }

bool NumberEdit::normalise() {
    if (emptyStays_ && text().trimmed().isEmpty()) {
        if (!text().isEmpty()) clear();
        return true;
    }
    const auto shown = shownForm(text());
    if (!shown) return false;
    if (*shown != text()) setText(*shown);
    return true;
}

bool NumberEdit::check() {
    if (normalise()) return true;
    if (refusing_) return false;
    refusing_ = true;
    Msg::error(refusalText());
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

void NumberEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A pop-up (menu) or a window change is not leaving the box.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
    // Nor is the dialog closing (Cancel, Esc): nothing is read from the box then.
    if (refusing_ || !window()->isVisible()) return;
    check();
}

void NumberEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter applies the leave rule; a refused text keeps the focus here
        // and the key goes no further (no default button acts on it).
        if (!check()) return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- money

MoneyEdit::MoneyEdit(QWidget* parent) : NumberEdit(QStringLiteral("[0-9.]*"), parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0.00"));
}

std::optional<Money> MoneyEdit::parsed(const QString& text) const {
    if (text.trimmed().isEmpty()) return Money();
    // A sign the box does not take (a "-" pasted into an unsigned box, any
    // "+") makes the text malformed rather than silently dropped.
    if (text.contains('+') || (!signed_ && text.contains('-'))) return std::nullopt;
    return Money::parse(text);
}

std::optional<QString> MoneyEdit::shownForm(const QString& text) const {
    const auto m = parsed(text);
    if (!m) return std::nullopt;
    return m->toString();
}

Money MoneyEdit::value() const { return parsed(text()).value_or(Money()); }

void MoneyEdit::setSigned(bool on) {
    signed_ = on;
    setAllowedPattern(on ? QStringLiteral("-?[0-9.]*") : QStringLiteral("[0-9.]*"));
}

void MoneyEdit::setValue(Money m) { setText(m.toString()); }

// ---------------------------------------------------------------- count

CountEdit::CountEdit(QWidget* parent) : NumberEdit(QStringLiteral("[0-9]*"), parent) {}

namespace {
std::optional<qint64> parseCount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    for (QChar c : t)
        if (c < '0' || c > '9') return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;  // beyond 64 bits
    return n;
}
} // namespace

std::optional<QString> CountEdit::shownForm(const QString& text) const {
    const auto n = parseCount(text);
    if (!n) return std::nullopt;
    return QString::number(*n);  // "007" → "7"
}

qint64 CountEdit::value() const { return parseCount(text()).value_or(0); }

void CountEdit::setValue(qint64 n) { setText(QString::number(n)); }

// ---------------------------------------------------------------- quantity

QuantityEdit::QuantityEdit(QWidget* parent) : NumberEdit(QStringLiteral("[0-9.\\-]*"), parent) {}

std::optional<qint64> QuantityEdit::parseMicros(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool neg = false;
    if (t.startsWith('-')) {
        neg = true;
        t.remove(0, 1);
    }
    const int dot = t.indexOf('.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;   // "-", ".", "-."
    if (frac.size() > 6) return std::nullopt;                      // finer than the unit
    for (QChar c : whole + frac)
        if (c < '0' || c > '9') return std::nullopt;               // a second "." or "-"
    // Whole units up to what 64-bit micro-units hold.
    const qint64 maxWhole = std::numeric_limits<qint64>::max() / kUnit - 1;
    qint64 w = 0;
    for (QChar c : whole) {
        w = w * 10 + (c.unicode() - '0');
        if (w > maxWhole) return std::nullopt;
    }
    qint64 f = 0;
    for (int i = 0; i < 6; ++i) f = f * 10 + (i < frac.size() ? frac[i].unicode() - '0' : 0);
    const qint64 v = w * kUnit + f;
    return neg ? -v : v;
}

QString QuantityEdit::microsText(qint64 micros) {
    const bool neg = micros < 0;
    // Magnitude without overflow for the most negative value.
    const quint64 a = neg ? quint64(-(micros + 1)) + 1 : quint64(micros);
    QString s = QString::number(a / quint64(kUnit));
    if (const quint64 f = a % quint64(kUnit)) {
        QString frac = QStringLiteral("%1").arg(f, 6, 10, QChar('0'));
        while (frac.endsWith('0')) frac.chop(1);
        s += '.' + frac;
    }
    return neg ? '-' + s : s;
}

std::optional<QString> QuantityEdit::shownForm(const QString& text) const {
    const auto v = parseMicros(text);
    if (!v) return std::nullopt;
    return microsText(*v);
}

qint64 QuantityEdit::micros() const { return parseMicros(text()).value_or(0); }

void QuantityEdit::setMicros(qint64 micros) { setText(microsText(micros)); }

} // namespace velmo::ui
