#pragma once
#include <QWidget>

namespace velmo::app {

// The start-up picture: borderless, 500 × 228, centred, drawn in code.
class TsplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TsplashForm(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace velmo::app
