#pragma once
#include <QByteArray>
#include <QString>

namespace velmo::net {

// Chinese text in the GBK code page, the form the SMS gateway reads and writes.
// A character GBK cannot hold (an emoji, say) becomes "?", as the desktop
// code page conversion does, so one odd character never loses a whole text.
QByteArray toGbk(const QString& text);
// GBK (read as its superset GB18030) to text; an invalid byte becomes U+FFFD.
QString fromGbk(const QByteArray& bytes);

// One value of an application/x-www-form-urlencoded body: the GBK bytes with
// every byte outside A-Z a-z 0-9 - . _ ~ written as %XX, so "&", "=", "+" or a
// line break inside the value can neither end the field nor start another.
QByteArray formValue(const QString& text);

} // namespace velmo::net
