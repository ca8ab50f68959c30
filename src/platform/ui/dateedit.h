#pragma once
// Date boxes that take a date typed in one go, as a receptionist types it
// ("2027-01-10", "20270110", "2027/1/10"), whichever part of the box is
// selected; the empty-able date box also shows "no date" as an empty box,
// never a made-up date. Enter moves on to the next control.
#include <QDate>
#include <QDateEdit>
#include <optional>

namespace velmo::ui {

// "“x”不是有效的日期！" for the typed text x.
QString notADateText(const QString& typed);

// The date meant by a typed text, or nullopt when it names none. A whole
// date: "2027-01-10", "2027/1/10", "2027.1.10", "20270110". Parts relative
// to `base` (the date shown, or today): a day ("5", "15"), a month and day
// ("1-15", "0115"), a year ("2028").
std::optional<QDate> typedDate(const QString& typed, const QDate& base);

// The plain date box: "yyyy-MM-dd" with the calendar pop-up. The whole date
// is selected when the box takes the focus from the keyboard; a digit or a
// separator starts a typed date that replaces the whole date (also after a
// click into one part). It is taken when complete (eight digits, or a day of
// two digits after two separators), on Enter, or when the box is left; a
// text that names no date is refused with notADateText() and the box keeps
// the focus. Backspace takes back the last typed character, Esc the typing.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    // True while a typed date is not yet taken.
    bool isTyping() const { return typing_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // What relative parts count from; the empty-able box counts from today.
    virtual QDate typingBase() const { return date(); }
    // A typed text taken back to nothing: the empty-able box becomes empty.
    virtual void typedNothing() {}
    // Takes the typed date: true when there was none or it was taken; false
    // after a refusal.
    bool finishTyping();

private:
    void startTyping();
    void showTyped();
    void stopTyping();
    bool typing_ = false;
    bool refusing_ = false;
    QString typed_;
};

// A plain date box as every window has it.
QDateEdit* dateBox(const char* name, QWidget* parent);

// A date box with an empty state.
// Delete or Backspace on the whole text, or clear(), empties it; stepping or
// opening the calendar on an empty box starts from today (Clock); a typed
// date replaces the emptiness. Read it with value()/valueText(), never with
// QDateEdit::date() (which holds a sentinel while empty).
class OptionalDateEdit : public DateBox {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    bool isEmpty() const;
    // The date shown, or a null QDate when empty.
    QDate value() const;
    // "yyyy-MM-dd", or an empty text when empty.
    QString valueText() const;
    // A null or invalid date empties the box.
    void setValue(const QDate& d);
    void clear() override;

signals:
    // Emitted when the shown value changes (also to and from empty).
    void valueChanged(const QDate& value);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void stepBy(int steps) override;
    QDate typingBase() const override;
    void typedNothing() override { clear(); }

private:
    void startFromToday();
};

} // namespace velmo::ui
