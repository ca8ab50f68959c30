#include "app/navigation.h"

#include "app/pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace velmo::app {

int navigationPageAt(const QPoint& at) {
    if (at.x() < 10 || at.x() > 180) return -1;
    for (int page = 0; page < 5; ++page) {
        const int top = 51 + 80 * page;
        if (at.y() >= top && at.y() <= top + 43) return page;
    }
    return -1;
}

LauncherColumns launcherColumns(int pageWidth, int buttonWidth) {
    // Integer division truncates toward zero, also on a page narrower than 3w.
    const int left = (pageWidth - 3 * buttonWidth) / 2;
    return {left, left + 2 * buttonWidth};
}

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setObjectName("NavigationBar");
    setFixedWidth(kNavWidth);
    setMinimumHeight(kNavHeight);
    for (int page = 0; page < 5; ++page) pictures_[page] = navigationPicture(page);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a click chooses a page without taking the focus
    // from the card box.
    setFocusPolicy(Qt::TabFocus);
}

QRect NavigationBar::buttonRect(int page) { return QRect(10, 51 + 80 * page, 171, 44); }

void NavigationBar::setCurrent(int page) {
    if (page < 0 || page > 4 || page == current_) return;
    current_ = page;
    update();
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The strip below the picture continues its lower colour.
    p.fillRect(rect(), QColor(196, 214, 234));
    p.drawPixmap(0, 0, pictures_[current_]);
    if (hasFocus()) {
        // The focus mark: a dashed frame around the lit button.
        p.setPen(QPen(QColor(255, 140, 0), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(buttonRect(current_)).adjusted(-3, -3, 3, 3), 6, 6);
    }
}

void NavigationBar::keyPressEvent(QKeyEvent* e) {
    int page = current_;
    switch (e->key()) {
    case Qt::Key_Up: page = current_ - 1; break;
    case Qt::Key_Down: page = current_ + 1; break;
    case Qt::Key_Home: page = 0; break;
    case Qt::Key_End: page = 4; break;
    default: QWidget::keyPressEvent(e); return;
    }
    page = std::clamp(page, 0, 4);
    if (page == current_) return;
    setCurrent(page);
    emit pageChosen(page);
}

void NavigationBar::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    update();
}

void NavigationBar::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

void NavigationBar::mousePressEvent(QMouseEvent* e) {
    const int page = navigationPageAt(e->position().toPoint());
    if (page < 0) return;
    setCurrent(page);
    emit pageChosen(page);
}

} // namespace velmo::app
