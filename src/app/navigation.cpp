#include "app/navigation.h"

#include "app/pictures.h"

#include <QMouseEvent>
#include <QPainter>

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
}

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
}

void NavigationBar::mousePressEvent(QMouseEvent* e) {
    const int page = navigationPageAt(e->position().toPoint());
    if (page < 0) return;
    setCurrent(page);
    emit pageChosen(page);
}

} // namespace velmo::app
