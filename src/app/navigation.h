#pragma once
#include <QPixmap>
#include <QWidget>
#include <array>

namespace velmo::app {

// The page a press on the navigation bar selects: x 10–180 and y 51–94,
// 131–174, 211–254, 291–334 or 371–414 give pages 0–4; anywhere else -1.
int navigationPageAt(const QPoint& at);

// Left edges of the two launcher columns on a page `pageWidth` wide with
// buttons `buttonWidth` wide: the pair is centred with one button-width gap.
struct LauncherColumns {
    int left;
    int right;
};
LauncherColumns launcherColumns(int pageWidth, int buttonWidth);

// The navigation bar: its picture shows the current page's button lit; a
// press on a button selects that page. Reached by Tab, it shows a focus mark
// and Up/Down (Home/End) select the page above or below.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    int current() const { return current_; }
    // Shows the picture with `page` lit (no signal).
    void setCurrent(int page);
    // The picture on show now.
    const QPixmap& picture() const { return pictures_[current_]; }
    const QPixmap& picture(int page) const { return pictures_[page]; }
    // Where page `page`'s button is on the bar.
    static QRect buttonRect(int page);

signals:
    void pageChosen(int page);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    std::array<QPixmap, 5> pictures_;
    int current_ = 0;
};

} // namespace velmo::app
