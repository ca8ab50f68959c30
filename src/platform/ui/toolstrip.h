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

// The strip of those buttons at the top of a list window, left-aligned;
// `spacing` between them (-1: the style's).
QHBoxLayout* toolStrip(std::initializer_list<QToolButton*> buttons, int spacing = -1);

} // namespace velmo::ui
