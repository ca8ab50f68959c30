#pragma once
// Number boxes that apply the input rules themselves, so no window repeats
// them: which keys they take, "0" for an empty box, the refusal of a text
// that is no number, and the shown form when the box is left.
#include "platform/money.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <optional>

namespace velmo::ui {

// "“x”不是有效的数值！" for the text x.
QString notANumberText(const QString& text);

// The common part of the number boxes. Subclasses decide which characters
// may be typed, what a valid text is and how it is shown when left.
//
// Leaving the box (focus out, Enter) applies the rules: an empty box becomes
// "0" (also when it was entered and left without typing), a valid text takes
// its shown form, a malformed text ("1.2.3", "-") is refused with
// notANumberText() through Msg and the focus goes back to the box. Handlers
// that act on the box call check() first, since a click can act before the
// box is left (a default button on Enter, a shortcut).
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // True when the text is a number of this box (an empty text counts as 0).
    bool isValid() const;
    // The leave rule: formats a valid text and returns true; refuses a
    // malformed one (message, focus back, text kept selected) and returns false.
    bool check();
    // The leave rule without a message: formats a valid text, leaves a
    // malformed one as it is. Returns isValid().
    bool normalise();
    // A box whose emptiness means "not given" (a search criterion) stays
    // empty when left instead of becoming "0"; its value is still 0.
    void setEmptyStaysEmpty(bool on) { emptyStays_ = on; }
    // The refusal of a malformed text names the box where a window has several
    // of a kind ("“介绍积分”不是有效的金额！"); without one it quotes the text.
    void setRefusalText(const QString& text) { refusalText_ = text; }
    QString refusalText() const { return refusalText_.isEmpty() ? notANumberText(text()) : refusalText_; }

protected:
    explicit NumberEdit(const QString& allowedPattern, QWidget* parent);
    // Changes which characters may be typed.
    void setAllowedPattern(const QString& allowedPattern);
    // The value's text when valid (empty counts as 0), nullopt when malformed.
    virtual std::optional<QString> shownForm(const QString& text) const = 0;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool refusing_ = false;
    bool emptyStays_ = false;
    QString refusalText_;
    QRegularExpressionValidator* keys_ = nullptr;
};

// A money box: digits and "."; shown with two decimals ("12.5" → "12.50")
// when left. More than two decimals are rounded half-even to the cent.
// A box where a negative amount means something (paying a refund, a split
// part of one, a price or an expense that may be negative) also takes a
// leading "-" once setSigned(true) is called.
class MoneyEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);
    // The amount typed; 0 when empty or malformed (see isValid()).
    Money value() const;
    void setValue(Money m);
    // Whether a leading "-" may be typed and counts; off by default.
    void setSigned(bool on);
    bool isSigned() const { return signed_; }

protected:
    std::optional<QString> shownForm(const QString& text) const override;

private:
    std::optional<Money> parsed(const QString& text) const;
    bool signed_ = false;
};

// A count box: digits only; "0" when empty. A count beyond 64 bits is
// malformed (refused like any other text that is no number).
class CountEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit CountEdit(QWidget* parent = nullptr);
    // The count typed; 0 when empty or malformed (see isValid()).
    qint64 value() const;
    void setValue(qint64 n);

protected:
    std::optional<QString> shownForm(const QString& text) const override;
};

// A quantity box: digits, "." and "-"; exact to six decimals (held as
// micro-units, 1.5 = 1 500 000). Shown as typed without trailing zeros
// ("1.50" → "1.5", "-0" → "0") when left; more than six decimals are malformed.
class QuantityEdit : public NumberEdit {
    Q_OBJECT
public:
    static constexpr qint64 kUnit = 1000000;  // micro-units per whole unit

    explicit QuantityEdit(QWidget* parent = nullptr);
    // The quantity in micro-units; 0 when empty or malformed (see isValid()).
    qint64 micros() const;
    void setMicros(qint64 micros);

    // "1.5" → 1 500 000; empty → 0; nullopt when malformed or out of range.
    static std::optional<qint64> parseMicros(const QString& text);
    // 1 500 000 → "1.5", 2 000 000 → "2".
    static QString microsText(qint64 micros);

protected:
    std::optional<QString> shownForm(const QString& text) const override;
};

} // namespace velmo::ui
