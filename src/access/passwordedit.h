#pragma once
#include <QLineEdit>

namespace velmo::access {

// A password box shows one "*" per character typed, whatever mask the
// platform's style would draw.
inline void maskWithStars(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit{lineedit-password-character: 42;}"));
}

} // namespace velmo::access
