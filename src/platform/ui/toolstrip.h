#pragma once
// The tool strip at the top of the list and report windows.
#include <QSize>
#include <QStyle>
#include <initializer_list>

class QHBoxLayout;
class QToolButton;
class QWidget;

namespace velmo::ui {

// A flat tool-strip button with an icon above its caption, as the list
// windows use.
QToolButton* makeToolButton(const char* objectName, const QString& caption, QStyle::StandardPixmap glyph,
                            QWidget* parent, QSize size = QSize(72, 52));
// A tool button showing only its caption, sized to it (a row of text
// buttons under a list, a search row's extra commands).
QToolButton* makeToolButton(const char* objectName, const QString& caption, QWidget* parent);

// The strip of those buttons at the top of a list window, left-aligned;
// `spacing` between them (-1: the style's).
QHBoxLayout* toolStrip(std::initializer_list<QToolButton*> buttons, int spacing = -1);

// A widget that follows a strip's buttons (a choice of what the list shows),
// `gap` pixels after what comes before it.
struct StripWidget {
    QWidget* widget;
    int gap = 0;
};
// The strip with those widgets after its buttons.
QHBoxLayout* toolStrip(std::initializer_list<QToolButton*> buttons, int spacing,
                       std::initializer_list<StripWidget> after);

} // namespace velmo::ui
