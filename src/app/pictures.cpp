/*
 * Draws the main window's pictures at run time with QPainter, so each call paints and returns a
 * new pixmap. The three helpers in the unnamed namespace supply the palette, the font and the
 * round badge, which gives the navigation strip and the launcher faces the same look. No state is
 * kept between calls apart from constant tables. Geometry is in fixed pixels, and the button
 * rectangles of the navigation strip must agree with the hit test and the focus frame in
 * navigation.cpp. QPixmap needs a running GUI application, so nothing here may be called before
 * one exists.
 */
#include "app/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmo::app {

namespace {

// One palette for badges and icons.
QColor accent(int i) {
    static const QColor c[] = {QColor(33, 118, 200), QColor(0, 150, 136), QColor(230, 126, 34),
                               QColor(142, 68, 173), QColor(192, 57, 43), QColor(39, 174, 96),
                               QColor(41, 128, 185), QColor(211, 84, 0), QColor(52, 73, 94)};
    const int n = int(sizeof c / sizeof c[0]);
    // Wraps any index into the table, negative ones too, because % keeps the sign of its left
    // operand: with nine colours, 10 gives 1 and -1 gives (-1 + 9) % 9 = 8.
    return c[((i % n) + n) % n];
}

QFont cjkFont(int pixelSize, bool bold) {
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
                   QStringLiteral("Noto Sans CJK SC")});
    // Pixels rather than points, so the text keeps its proportion to shapes that are also measured
    // in pixels.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Leaves its own pen, brush and font set on the painter, so callers must set theirs again before
// drawing on.
void badge(QPainter& p, const QRectF& r, const QString& glyph, const QColor& colour) {
    // The light centre sits a fifth of the size up and to the left; for a 32-pixel badge the
    // radius is 25.6, so the full colour is reached about at the lower right rim.
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.8);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::white);
    p.setFont(cjkFont(int(r.height() * 0.52), true));
    p.drawText(r, Qt::AlignCenter, glyph);
}

} // namespace

QPixmap bannerPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(16, 78, 139));
    g.setColorAt(0.55, QColor(30, 120, 180));
    g.setColorAt(1, QColor(38, 166, 154));
    p.fillRect(r, g);
    // Soft arcs for depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    // Centred above the band, so just the lower edge shows: it reaches down to -1.4 + 2.2 = 0.8 of
    // the height.
    p.drawEllipse(QPointF(r.width() * 0.78, -r.height() * 1.4), r.height() * 3.2, r.height() * 2.2);
    p.drawEllipse(QPointF(-40, r.height() * 1.1), r.height() * 2.0, r.height() * 1.0);
    // A dumbbell mark and the name.
    p.setBrush(QColor(255, 255, 255, 230));
    const qreal cy = r.height() / 2;
    p.drawRoundedRect(QRectF(22, cy - 4, 46, 8), 3, 3);
    p.drawRoundedRect(QRectF(16, cy - 17, 11, 34), 3, 3);
    p.drawRoundedRect(QRectF(63, cy - 17, 11, 34), 3, 3);
    p.setPen(Qt::white);
    p.setFont(cjkFont(22, true));
    p.drawText(QRectF(86, cy - 26, 300, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmo健身房管理系统"));
    p.setFont(cjkFont(12, false));
    p.setPen(QColor(225, 240, 250));
    p.drawText(QRectF(88, cy + 6, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("会员 · 前台 · 收银 · 私教 · 衣柜 · 报表"));
    p.setPen(QColor(255, 255, 255, 60));
    // The bottom of a QRectF lies just past the last pixel row; half a pixel up puts the line
    // inside the picture.
    p.drawLine(r.bottomLeft() - QPointF(0, 0.5), r.bottomRight() - QPointF(0, 0.5));
    return pm;
}

QString navigationCaption(int page) {
    static const char* const c[] = {"前台接待", "会员管理", "统计报表", "商品设置", "系统设置"};
    return page >= 0 && page < 5 ? QString::fromUtf8(c[page]) : QString();
}

// A value outside 0–4 lights no button.
QPixmap navigationPicture(int highlighted) {
    QPixmap pm(kNavWidth, kNavHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, kNavHeight);
    bg.setColorAt(0, QColor(226, 236, 246));
    // The same colour as the fill in NavigationBar::paintEvent, so a bar taller than the picture
    // shows no seam.
    bg.setColorAt(1, QColor(196, 214, 234));
    p.fillRect(pm.rect(), bg);
    // Heading above the first button.
    p.setPen(QColor(16, 78, 139));
    p.setFont(cjkFont(14, true));
    p.drawText(QRect(0, 12, kNavWidth, 26), Qt::AlignCenter, QStringLiteral("功 能 导 航"));
    p.setPen(QPen(QColor(16, 78, 139, 90), 1));
    p.drawLine(20, 42, kNavWidth - 20, 42);
    static const char* const glyphs[] = {"前", "会", "统", "商", "系"};
    for (int k = 0; k < 5; ++k) {
        const QRectF b(10, 51 + 80 * k, 171, 44);  // covers x 10–180, y 51–94
        const bool lit = k == highlighted;
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        if (lit) {
            g.setColorAt(0, QColor(255, 196, 84));
            g.setColorAt(1, QColor(240, 140, 30));
        } else {
            g.setColorAt(0, QColor(252, 253, 255));
            g.setColorAt(1, QColor(215, 228, 242));
        }
        p.setPen(QPen(lit ? QColor(200, 110, 20) : QColor(140, 165, 195), 1));
        p.setBrush(g);
        // The half-pixel inset keeps the one-pixel outline on whole pixels and within the button.
        p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        badge(p, QRectF(b.left() + 8, b.top() + 6, 32, 32), QString::fromUtf8(glyphs[k]),
              lit ? QColor(200, 60, 20) : accent(k));
        p.setPen(lit ? Qt::white : QColor(30, 50, 80));
        p.setFont(cjkFont(16, true));
        p.drawText(b.adjusted(48, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, navigationCaption(k));
        if (lit) {  // a pointer toward the page
            QPainterPath arrow;
            arrow.moveTo(b.right() - 14, b.center().y() - 6);
            arrow.lineTo(b.right() - 6, b.center().y());
            arrow.lineTo(b.right() - 14, b.center().y() + 6);
            p.setPen(QPen(Qt::white, 2));
            // Without this the badge's gradient brush would fill the open arrow as a triangle.
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrow);
        }
    }
    return pm;
}

QPixmap launcherFace(const QString& label, const QString& glyph, int colourIndex) {
    QPixmap pm(kLauncherWidth, kLauncherHeight);
    // A new pixmap has undefined content, and the corners outside the rounded face are never
    // painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, kLauncherWidth - 1, kLauncherHeight - 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(222, 233, 246));
    p.setPen(QPen(QColor(130, 160, 195), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 9, 9);
    const QColor c = accent(colourIndex);
    badge(p, QRectF(8, 8, 34, 34), glyph, c);
    p.setPen(QColor(25, 45, 75));
    p.setFont(cjkFont(15, true));
    p.drawText(QRectF(48, 0, kLauncherWidth - 52, kLauncherHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
    return pm;
}

QPixmap toolIcon(const QString& glyph, int colourIndex, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = accent(colourIndex);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 4.0, size / 4.0);
    p.setPen(Qt::white);
    // For the default size of 32 this gives int(17.6) = 17 pixels.
    p.setFont(cjkFont(int(size * 0.55), true));
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return pm;
}

} // namespace velmo::app
