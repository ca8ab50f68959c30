#include "platform/ui/toolstrip.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace velmo::ui {

QToolButton* makeToolButton(const char* objectName, const QString& caption, QStyle::StandardPixmap glyph,
                            QWidget* parent, QSize size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(size);
    return b;
}

QHBoxLayout* toolStrip(std::initializer_list<QToolButton*> buttons, int spacing) {
    auto* strip = new QHBoxLayout();
    if (spacing >= 0) strip->setSpacing(spacing);
    for (QToolButton* b : buttons) strip->addWidget(b);
    strip->addStretch();
    return strip;
}

} // namespace velmo::ui
