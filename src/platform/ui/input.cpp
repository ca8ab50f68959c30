#include "platform/ui/input.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QWidget>

namespace velmo::ui {

namespace {
class EnterAsTab : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            return false;
        // Enter does what Tab does: the next enabled control in tab order.
        QWidget* next = w->nextInFocusChain();
        while (next && next != w && (!next->isEnabled() || !next->isVisible() || next->focusPolicy() == Qt::NoFocus))
            next = next->nextInFocusChain();
        if (next && next != w) next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

void restrict(QLineEdit* e, const char* pattern) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), e));
}
} // namespace

void enterAsTab(QWidget* window) {
    auto* f = new EnterAsTab(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w)) continue;
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(f);
    }
}

void countBox(QLineEdit* e) {
    restrict(e, "[0-9]*");
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
    });
}

void moneyBox(QLineEdit* e) { restrict(e, "[0-9.]*"); }
void quantityBox(QLineEdit* e) { restrict(e, "[0-9.\\-]*"); }

} // namespace velmo::ui
