/*
 * Supplies the current time, real or fixed, and reads stored date texts back. A fixed value
 * replaces the system clock for every caller until release().
 */
#include "platform/clock.h"

#include <optional>

namespace velmo {

namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

QDateTime Clock::now() {
    if (fixedNow()) return *fixedNow();
    QDateTime t = QDateTime::currentDateTime();
    // Whole seconds: what is stored is what is compared.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

void Clock::fix(const QDateTime& at) { fixedNow() = at; }
void Clock::release() { fixedNow().reset(); }
bool Clock::isFixed() { return fixedNow().has_value(); }

QDate Clock::parseDate(const QString& text) {
    const QString t = text.trimmed();
    // Shorter text cannot hold a full date. Of longer text only the first ten characters are read,
    // whatever follows them.
    if (t.size() < 10) return {};
    return QDate::fromString(t.left(10), "yyyy-MM-dd");
}

QDateTime Clock::parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate d = parseDate(t);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    QString norm = t;
    // Accepts the ISO form too: "2024-05-01T08:30:00.123" reads as 08:30:00, the fraction being
    // cut off by left(19).
    if (norm.size() > 10 && norm[10] == 'T') norm[10] = ' ';
    return QDateTime::fromString(norm.left(19), "yyyy-MM-dd hh:mm:ss");
}

} // namespace velmo
