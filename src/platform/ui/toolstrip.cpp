#include "platform/ui/toolstrip.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPair>

#include <QHBoxLayout>
#include <QToolButton>

namespace velmo::ui {

namespace {
// The style decodes a standard icon's pictures anew at every call (a PNG for
// each of its sizes); the windows made at start ask for the same few icons
// a hundred times. Icons are shared values: one decode per style and glyph.
// Only the application's style is kept to (a window's own style may go).
QIcon standardIconOf(const QStyle* style, QStyle::StandardPixmap glyph) {
    if (style != QApplication::style()) return style->standardIcon(glyph);
    static QHash<QPair<const QStyle*, int>, QIcon> made;
    const auto key = qMakePair(style, int(glyph));
    auto it = made.find(key);
    if (it == made.end()) it = made.insert(key, style->standardIcon(glyph));
    return *it;
}
} // namespace

QToolButton* makeToolButton(const char* objectName, const QString& caption, QStyle::StandardPixmap glyph,
                            QWidget* parent, QSize size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setIcon(standardIconOf(parent->style(), glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(size);
    return b;
}

QToolButton* makeToolButton(const char* objectName, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QHBoxLayout* toolStrip(std::initializer_list<QToolButton*> buttons, int spacing) {
    return toolStrip(buttons, spacing, {});
}

QHBoxLayout* toolStrip(std::initializer_list<QToolButton*> buttons, int spacing,
                       std::initializer_list<StripWidget> after) {
    auto* strip = new QHBoxLayout();
    if (spacing >= 0) strip->setSpacing(spacing);
    for (QToolButton* b : buttons) strip->addWidget(b);
    for (const StripWidget& w : after) {
        if (w.gap > 0) strip->addSpacing(w.gap);
        strip->addWidget(w.widget);
    }
    strip->addStretch();
    return strip;
}

} // namespace velmo::ui
