#pragma once
#include "classes/timetable.h"

#include <QDate>
#include <QRect>
#include <QWidget>
#include <vector>

namespace velmo::classes {

// The week as a timetable: the seven days across, the hours down, each class
// a block from its start to its end with its item, coach, room and places
// ("已约/上限"), tinted when full and greyed when cancelled. Classes of a day
// that overlap share its column side by side. A click selects a class, a
// double-click activates it; Up and Down walk the classes in time order.
class WeekGrid : public QWidget {
    Q_OBJECT
public:
    explicit WeekGrid(QWidget* parent = nullptr);

    void setWeek(const QDate& monday, std::vector<ClassSession> classes);
    const QDate& monday() const { return monday_; }
    const std::vector<ClassSession>& classes() const { return classes_; }

    // The selected class, 0 when none; selecting one that is not shown selects none.
    qint64 selectedId() const { return selected_; }
    const ClassSession* selected() const;
    void select(qint64 id);
    // Where the class is drawn (empty when it is not shown).
    QRect rectOf(qint64 id) const;
    // Where the week's earliest class starts (the top of 08:00 when there is none).
    int firstClassTop() const;
    // The day a point lies in (invalid outside the days).
    QDate dayAt(const QPoint& p) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines of a class's block when there is room for all of them.
    static QStringList blockLines(const ClassSession& s);
    // The lines drawn in class `id`'s block: a short class joins its places
    // to its name and its coach to its time so that each line fits the block.
    QStringList drawnLines(qint64 id) const;

signals:
    void selectionChanged(qint64 id);
    void activated(qint64 id);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutBlocks();
    int yOf(const QString& hhmm) const;
    qint64 idAt(const QPoint& p) const;
    QStringList fittedLines(const ClassSession& s, const QRect& r) const;

    QDate monday_;
    std::vector<ClassSession> classes_;
    std::vector<QRect> rects_;        // one per class, same order
    qint64 selected_ = 0;
    int firstHour_ = 6, lastHour_ = 22;
    static constexpr int kHeader = 40, kTimeColumn = 46, kHourHeight = 72;
};

} // namespace velmo::classes
