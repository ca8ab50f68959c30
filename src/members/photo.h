#pragma once
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QString>

namespace velmo::members {

// "会员照片": a member's photo at its own size, shown modally.
class TphotoForm : public QDialog {
    Q_OBJECT
public:
    explicit TphotoForm(QWidget* parent = nullptr);

    // "放大照片": an empty path, a missing file or one that is no picture gives
    // "该会员照片不存在！" (warning) and false. Otherwise the window takes the
    // picture's size, is placed centred over `over` (the main window; the
    // screen when null) and runs modally.
    bool enlarge(const QString& path, const QWidget* over);
    // Loads the picture without showing; false when it cannot be read.
    bool load(const QString& path);
    // Where a window of `picture` goes inside `area`: centred, and at the
    // area's edge on an axis where the picture is larger.
    static QPoint placement(const QSize& picture, const QRect& area);

    const QImage& picture() const { return picture_; }

    QLabel* Image1;   // the photo

private:
    QImage picture_;
};

// Picture files a member photo may be: JPEG, PNG and the other formats the
// image readers of this machine know.
QString photoFileFilter();

} // namespace velmo::members
