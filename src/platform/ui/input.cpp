#include "platform/ui/input.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace velmo::ui {

namespace {

bool isTab(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
           (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter on a push or tool button presses it, as Space does; check boxes and
// radio buttons are fields (Enter moves on).
bool pressButton(QWidget* w, const QKeyEvent* k) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || !isEnter(k) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) return false;
    if (!b->isEnabled()) return true;
    if (k->isAutoRepeat()) return true;  // a held key presses once
    auto* t = qobject_cast<QToolButton*>(b);
    if (t && t->menu() && t->popupMode() == QToolButton::InstantPopup) t->showMenu();
    else b->click();
    return true;
}

// The control Tab would go to from `from`: the next one in the window's tab
// order that takes Tab focus, is shown and enabled and is not the inner part
// of another control (a date box's text, a combo box's editor).
QWidget* nextControl(QWidget* from, bool forward = true) {
    QWidget* window = from->window();
    auto step = [forward](QWidget* w) { return forward ? w->nextInFocusChain() : w->previousInFocusChain(); };
    for (QWidget* w = step(from); w && w != from; w = step(w)) {
        if (w->window() != window || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        if (w->isEnabled() && w->isVisibleTo(window)) return w;
    }
    return nullptr;
}

// Moves the focus as the Tab key does, with the window's focus marks on (Qt
// shows them only after a real Tab key otherwise): a tick box or a "…" button
// reached by Enter shows that it has the focus.
void moveFocusTo(QWidget* next, bool forward = true) {
    if (!next) return;
    next->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->update();
}

// Enter on a tick box or a radio button moves on, as from a text box (Space ticks).
bool tickMovesOn(QWidget* w, const QKeyEvent* k) {
    if (!isEnter(k) || (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w))) return false;
    moveFocusTo(nextControl(w));
    return true;
}

// Tab leaves a date or number box at once (its parts are reached with the
// arrow keys) and a multi-line box (no tab characters in remarks), so no
// control holds Tab.
bool tabLeaves(QWidget* w, const QKeyEvent* k) {
    if (!isTab(k)) return false;
    const bool box = qobject_cast<QAbstractSpinBox*>(w) != nullptr;
    auto* plain = qobject_cast<QPlainTextEdit*>(w);
    auto* rich = qobject_cast<QTextEdit*>(w);
    if (!box && !plain && !rich) return false;
    const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    moveFocusTo(nextControl(w, forward), forward);
    return true;
}

class EnterAsTab : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        if (tabLeaves(w, k)) return true;
        if (!isEnter(k)) return false;
        if (pressButton(w, k) || tickMovesOn(w, k)) return true;
        if (qobject_cast<QAbstractButton*>(w)) return false;
        if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return false;  // a new line
        // Enter does what Tab does; the box left applies its own leave rule.
        moveFocusTo(nextControl(w));
        return true;
    }
};

class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        return w && (pressButton(w, k) || tickMovesOn(w, k) || tabLeaves(w, k));
    }
};

void restrict(QLineEdit* e, const char* pattern) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), e));
}
} // namespace

void enterAsTab(QWidget* window) {
    auto* f = new EnterAsTab(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(f);
}

void enterPressesButtons(QWidget* window) {
    auto* f = new EnterPressesButtons(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(f);
}

void enterPressesEveryButton() {
    static QPointer<QObject> installed;  // goes with the application object
    QCoreApplication* app = QCoreApplication::instance();
    if (installed || !app) return;
    installed = new EnterPressesButtons(app);
    app->installEventFilter(installed);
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
