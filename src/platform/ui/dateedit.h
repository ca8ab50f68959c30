#pragma once
// A date box that can be empty: "no date" is a state of its own, shown as an
// empty box, never a made-up date. Enter moves on to the next control.
#include <QDate>
#include <QDateEdit>

namespace velmo::ui {

// A plain date box as every window has it: "yyyy-MM-dd" with the calendar pop-up.
QDateEdit* dateBox(const char* name, QWidget* parent);

// A QDateEdit ("yyyy-MM-dd", calendar pop-up) with an empty state.
// Delete or Backspace on the whole text, or clear(), empties it; typing,
// stepping or opening the calendar on an empty box starts from today
// (Clock). Read it with value()/valueText(), never with QDateEdit::date()
// (which holds a sentinel while empty).
class OptionalDateEdit : public QDateEdit {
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

private:
    void startFromToday();
};

} // namespace velmo::ui
