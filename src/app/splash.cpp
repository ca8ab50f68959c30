/*
 * Draws the start-up picture entirely with QPainter, at fixed pixel positions inside a window of
 * fixed size. The constructor settles size and place, and each repaint rebuilds the whole picture.
 */
#include "app/splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace velmo::app {

TsplashForm::TsplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("splashForm");
    setFixedSize(500, 228);
    // With no primary screen the window keeps its default position. The size must be fixed first,
    // since rect() supplies the half-size: on a 1920 × 1080 screen at the origin, (959, 539) minus
    // (249, 113) gives (710, 426).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TsplashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(16, 78, 139));
    g.setColorAt(1, QColor(38, 166, 154));
    p.fillRect(rect(), g);
    // A stylised dumbbell.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    // Bar and plates share the centre line y = 114, half of the height 228.
    p.drawRoundedRect(QRectF(40, 104, 90, 20), 6, 6);
    p.drawRoundedRect(QRectF(30, 84, 18, 60), 5, 5);
    p.drawRoundedRect(QRectF(122, 84, 18, 60), 5, 5);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(160, 60, 330, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmo健身房管理系统"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(162, 120, 330, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("会员 · 前台 · 收银 · 私教 · 衣柜 · 报表"));
    p.drawText(QRect(0, 196, width() - 12, 24), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候…"));
}

} // namespace velmo::app
