#pragma once
#include <QPixmap>
#include <QString>

namespace velmo::app {

// The main window's pictures, drawn in code so they share one palette and
// need no files beside the program.

// The tool panel's background: the program's name on a blue band.
QPixmap bannerPicture(const QSize& size);

// The navigation bar: five stacked buttons on a 186-pixel-wide strip, with
// button `highlighted` (0–4) lit. Button k covers x 10–180, y 51+80k – 94+80k.
QPixmap navigationPicture(int highlighted);
inline constexpr int kNavWidth = 186;
inline constexpr int kNavHeight = 440;
// The five navigation captions, top to bottom.
QString navigationCaption(int page);

// A launcher button face (162 × 50): a round badge with `glyph` and the label.
QPixmap launcherFace(const QString& label, const QString& glyph, int colourIndex);
inline constexpr int kLauncherWidth = 162;
inline constexpr int kLauncherHeight = 50;

// The small picture of a tool-panel button.
QPixmap toolIcon(const QString& glyph, int colourIndex, int size = 32);

} // namespace velmo::app
