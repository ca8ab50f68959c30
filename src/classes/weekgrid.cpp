/*
 * Draws a week of classes as a timetable and turns mouse and keys into a selection. setWeek()
 * takes the data, fits the range of hours and has layoutBlocks() compute one rectangle per class.
 * Painting, hit testing and tooltips then read classes_ and rects_ by the same index, so the two
 * must change together. The selection is kept as a class id, with 0 for none, and therefore
 * survives a reload that still holds the class. Changes of it go out through selectionChanged,
 * double-click and Enter through activated.
 */
#include "classes/weekgrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QToolTip>
#include <algorithm>

namespace velmo::classes {

namespace {
const char* const kDayNames[7] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
// Turns a clock text into minutes since midnight, "07:30" into 450. Text that QTime cannot read
// counts as 0.
int minutesOf(const QString& hhmm) {
    const QTime t = QTime::fromString(hhmm, "hh:mm");
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}
} // namespace

WeekGrid::WeekGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("WeekGrid");
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
}

// Returns four lines in every case, even when the coach is empty, because fittedLines() addresses
// them by position 0 to 3.
QStringList WeekGrid::blockLines(const ClassSession& s) {
    QStringList lines{s.itemName, s.start + '-' + s.end};
    QString who = s.coach;
    if (!s.room.isEmpty()) who += QStringLiteral(" · ") + s.room;
    lines << who;
    if (s.cancelled()) {
        lines << QStringLiteral("已取消");
    } else {
        QString places = QStringLiteral("%1/%2").arg(s.booked).arg(s.capacity);
        if (s.waiting > 0) places += QStringLiteral(" 候补%1").arg(s.waiting);
        lines << places;
    }
    return lines;
}

QStringList WeekGrid::fittedLines(const ClassSession& s, const QRect& r) const {
    const QStringList all = blockLines(s);   // name, time, coach · room, places
    const QFontMetrics fm(font());
    // Leaves 3 pixels on each side, matching the inset paintEvent() draws the text with; max keeps
    // the width positive for very narrow lanes.
    const int width = std::max(1, r.width() - 6);
    // Measured as laid out: Chinese glyphs come from a fallback font whose
    // lines are taller than the font's own line spacing.
    const auto fits = [&](const QStringList& lines) {
        return fm.boundingRect(QRect(0, 0, width, 10000), Qt::AlignLeft | Qt::AlignTop, lines.join('\n')).height() <=
               r.height() - 4;
    };
    QStringList lines = all;
    // Each step is tried only if the one before is too tall: four lines, then three, two and one.
    // Places join the name first, so they stay even in the shortest form. The single line is taken
    // without a further check.
    if (!fits(lines)) lines = {all[0] + ' ' + all[3], all[1], all[2]};
    if (!fits(lines)) lines = {all[0] + ' ' + all[3], all[1] + ' ' + all[2]};
    if (!fits(lines)) lines = {all[0] + ' ' + all[3]};
    // The height test has no word wrap, so it depends on the lines and not on their width; lines
    // that are too wide are cut here with an ellipsis.
    for (QString& l : lines) l = fm.elidedText(l, Qt::ElideRight, width);
    return lines;
}

QStringList WeekGrid::drawnLines(qint64 id) const {
    for (size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i].id == id) return fittedLines(classes_[i], rects_[i]);
    return {};
}

void WeekGrid::setWeek(const QDate& monday, std::vector<ClassSession> classes) {
    monday_ = monday;
    classes_ = std::move(classes);
    // Every week starts again from 6 to 22 and only widens from there, so an early class in one
    // week does not stretch the next.
    firstHour_ = 6;
    lastHour_ = 22;
    for (const ClassSession& s : classes_) {
        // Starts round down and ends round up to whole hours: a class from 05:30 to 22:15 gives
        // 330 / 60 = 5 and (1335 + 59) / 60 = 23, so it lies wholly inside the grid.
        firstHour_ = std::min(firstHour_, minutesOf(s.start) / 60);
        lastHour_ = std::max(lastHour_, (minutesOf(s.end) + 59) / 60);
    }
    lastHour_ = std::min(lastHour_, 24);
    bool kept = false;
    for (const ClassSession& s : classes_) kept = kept || s.id == selected_;
    if (!kept) selected_ = 0;
    updateGeometry();
    // Called directly because a new week need not change the widget's size, and without a resize
    // event rects_ would still belong to the old classes.
    layoutBlocks();
    update();
    // Sent even when the id is unchanged, unlike in select(), because the data behind that id may
    // have changed with the reload.
    emit selectionChanged(selected_);
}

// The pointer leads into classes_, so it must not be kept across the next setWeek().
const ClassSession* WeekGrid::selected() const {
    for (const ClassSession& s : classes_)
        if (s.id == selected_) return &s;
    return nullptr;
}

void WeekGrid::select(qint64 id) {
    // An id that is not in the week leaves next at 0, so selected_ is either 0 or the id of a
    // class shown.
    qint64 next = 0;
    for (const ClassSession& s : classes_)
        if (s.id == id) next = id;
    if (next == selected_) return;
    selected_ = next;
    update();
    emit selectionChanged(selected_);
}

QSize WeekGrid::sizeHint() const { return {kTimeColumn + 7 * 120, kHeader + (lastHour_ - firstHour_) * kHourHeight}; }
QSize WeekGrid::minimumSizeHint() const { return {kTimeColumn + 7 * 80, kHeader + (lastHour_ - firstHour_) * kHourHeight}; }

int WeekGrid::yOf(const QString& hhmm) const {
    // Multiplies before dividing so that minutes are not lost to integer division. With firstHour_
    // 6, "07:30" gives 40 + (450 - 360) * 72 / 60 = 148.
    return kHeader + (minutesOf(hhmm) - firstHour_ * 60) * kHourHeight / 60;
}

// Fills rects_ for the current width; it must run whenever classes_, the hour range or the width
// changes.
void WeekGrid::layoutBlocks() {
    rects_.assign(classes_.size(), QRect());
    const int dayWidth = std::max(1, (width() - kTimeColumn) / 7);
    for (int day = 0; day < 7; ++day) {
        // The day's classes in start order; overlapping ones form a cluster
        // whose members take lanes side by side.
        std::vector<size_t> idx;
        for (size_t i = 0; i < classes_.size(); ++i)
            if (monday_.daysTo(classes_[i].date) == day) idx.push_back(i);
        // Start times are compared as text, which follows the clock only while they are
        // zero-padded hh:mm. The id settles ties, so classes with equal starts keep their lanes
        // from one layout to the next.
        std::sort(idx.begin(), idx.end(), [this](size_t a, size_t b) {
            return std::tie(classes_[a].start, classes_[a].id) < std::tie(classes_[b].start, classes_[b].id);
        });
        size_t k = 0;
        while (k < idx.size()) {
            std::vector<std::pair<size_t, int>> cluster;   // class, lane
            std::vector<QString> laneEnds;
            QString clusterEnd;
            // A class joins the cluster if it starts before the latest end so far; one that starts
            // exactly at that end opens a new cluster at full width. Take 09:00-10:00, 09:30-11:00
            // and 10:00-11:00: the third starts before 11:00 and joins, but finds lane 0 free at
            // 10:00, so the three need two lanes.
            while (k < idx.size() && (cluster.empty() || classes_[idx[k]].start < clusterEnd)) {
                const ClassSession& s = classes_[idx[k]];
                int lane = 0;
                while (lane < int(laneEnds.size()) && laneEnds[lane] > s.start) ++lane;
                if (lane == int(laneEnds.size())) laneEnds.push_back(s.end);
                else laneEnds[lane] = s.end;
                cluster.push_back({idx[k], lane});
                clusterEnd = std::max(clusterEnd, s.end);
                ++k;
            }
            const int lanes = int(laneEnds.size());
            for (const auto& [i, lane] : cluster) {
                // All members of a cluster share its lane count, known only once the cluster is
                // complete. In a 120 pixel day with two lanes, lane 1 starts at 60 and is 60 wide.
                const int x = kTimeColumn + day * dayWidth + lane * dayWidth / lanes;
                const int w = dayWidth / lanes;
                const int top = yOf(classes_[i].start);
                // Gives very short classes a height that can still be seen and clicked: ten
                // minutes would be 12 pixels and become 18, less the 2 pixel gap.
                const int bottom = std::max(top + 18, yOf(classes_[i].end));
                rects_[i] = QRect(x + 2, top + 1, w - 4, bottom - top - 2);
            }
        }
    }
}

QRect WeekGrid::rectOf(qint64 id) const {
    for (size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i].id == id) return rects_[i];
    return {};
}

int WeekGrid::firstClassTop() const {
    // 08:00 is also the latest answer: if the first class starts at 10:00, the result is still the
    // top of 08:00.
    QString first = QStringLiteral("08:00");
    for (const ClassSession& s : classes_) first = std::min(first, s.start);
    return yOf(first);
}

QDate WeekGrid::dayAt(const QPoint& p) const {
    const int dayWidth = std::max(1, (width() - kTimeColumn) / 7);
    if (p.x() < kTimeColumn || p.y() < kHeader) return {};
    const int day = (p.x() - kTimeColumn) / dayWidth;
    // The day width is rounded down, so up to six pixels may remain at the right edge; they
    // compute as day 7 or beyond and give an invalid date.
    return day < 7 ? monday_.addDays(day) : QDate();
}

qint64 WeekGrid::idAt(const QPoint& p) const {
    // The day header is painted at the top of the visible part, so points under it hit no class
    // even where a scrolled block lies beneath.
    if (p.y() < std::max(0, visibleRegion().boundingRect().top()) + kHeader) return 0;
    for (size_t i = 0; i < classes_.size(); ++i)
        if (rects_[i].contains(p)) return classes_[i].id;
    return 0;
}

bool WeekGrid::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    // A block too small for its lines shows all of them when pointed at.
    auto* h = static_cast<QHelpEvent*>(e);
    const qint64 id = idAt(h->pos());
    for (const ClassSession& s : classes_)
        if (s.id == id) {
            QToolTip::showText(h->globalPos(), blockLines(s).join('\n'), this);
            return true;
        }
    // Away from the blocks a tooltip left from a class is hidden, and the ignored event counts as
    // handled here.
    QToolTip::hideText();
    e->ignore();
    return true;
}

void WeekGrid::resizeEvent(QResizeEvent*) { layoutBlocks(); }

// The order is the stacking: grid lines and hour labels, then the blocks, then the day header over
// them, and the focus frame last. dayWidth is computed as in layoutBlocks(), or the columns would
// not meet the blocks.
void WeekGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int dayWidth = std::max(1, (width() - kTimeColumn) / 7);
    const int bottom = kHeader + (lastHour_ - firstHour_) * kHourHeight;
    p.setPen(QColor(0xd0, 0xd8, 0xe0));
    for (int h = firstHour_; h <= lastHour_; ++h) {
        const int y = kHeader + (h - firstHour_) * kHourHeight;
        p.drawLine(kTimeColumn, y, kTimeColumn + 7 * dayWidth, y);
    }
    for (int d = 0; d <= 7; ++d) p.drawLine(kTimeColumn + d * dayWidth, 0, kTimeColumn + d * dayWidth, bottom);
    p.setPen(Qt::darkGray);
    for (int h = firstHour_; h < lastHour_; ++h) {
        const int y = kHeader + (h - firstHour_) * kHourHeight;
        p.drawText(QRect(0, y, kTimeColumn - 4, 16), Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1:00").arg(h, 2, 10, QChar('0')));
    }
    for (size_t i = 0; i < classes_.size(); ++i) {
        const ClassSession& s = classes_[i];
        const QRect& r = rects_[i];
        QColor fill(0xcf, 0xe6, 0xff), edge(0x3b, 0x7d, 0xd8);
        // Cancelled is tested first, so a cancelled class that is also full is grey. Selection
        // changes only the border, which leaves the state's tint visible.
        if (s.cancelled()) fill = QColor(0xe4, 0xe4, 0xe4), edge = Qt::gray;
        else if (s.full()) fill = QColor(0xff, 0xd9, 0xa8), edge = QColor(0xe0, 0x70, 0x10);
        p.fillRect(r, fill);
        p.setPen(QPen(s.id == selected_ ? QColor(Qt::red) : edge, s.id == selected_ ? 3 : 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(s.cancelled() ? Qt::gray : Qt::black);
        p.drawText(r.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop, fittedLines(s, r).join('\n'));
    }
    // The days stay in sight at the top of what is shown, over the classes scrolled under them.
    const int top = std::max(0, visibleRegion().boundingRect().top());
    p.fillRect(QRect(0, top, width(), kHeader), QColor(0xe8, 0xf0, 0xfa));
    p.setPen(QColor(0x10, 0x4e, 0x8b));
    for (int d = 0; d < 7; ++d) {
        const QRect r(kTimeColumn + d * dayWidth, top, dayWidth, kHeader);
        const QDate day = monday_.addDays(d);
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(kDayNames[d]) + '\n' + day.toString("MM-dd"));
    }
    p.setPen(QColor(0xd0, 0xd8, 0xe0));
    p.drawLine(0, top + kHeader - 1, width(), top + kHeader - 1);
    // With a class selected its red border shows where the keys act; the dashed frame marks the
    // focus when there is none.
    if (hasFocus() && selected_ == 0) {
        p.setPen(QPen(QColor(0xff, 0x8c, 0x00), 1, Qt::DashLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void WeekGrid::mousePressEvent(QMouseEvent* e) {
    setFocus();
    // A click beside the blocks gives id 0 and so clears the selection.
    select(idAt(e->pos()));
}

void WeekGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const qint64 id = idAt(e->pos());
    select(id);
    if (id != 0) emit activated(id);
}

void WeekGrid::keyPressEvent(QKeyEvent* e) {
    // Past this point front() and back() need at least one class.
    if (classes_.empty()) return QWidget::keyPressEvent(e);
    auto at = std::find_if(classes_.begin(), classes_.end(), [this](const ClassSession& s) { return s.id == selected_; });
    switch (e->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        // Steps through classes_ in the order setWeek() received and wraps from the last to the
        // first. With nothing selected, Down starts at the first class and Up at the last.
        select(at == classes_.end() || at + 1 == classes_.end() ? classes_.front().id : (at + 1)->id);
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        select(at == classes_.end() || at == classes_.begin() ? classes_.back().id : (at - 1)->id);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected_ != 0) emit activated(selected_);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

} // namespace velmo::classes
