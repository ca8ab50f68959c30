/*
 * Loads a picture file into a label and shows it modally at its own size. enlarge calls load,
 * fixes the window to the picture, takes its position from placement and runs the dialog. A
 * separate helper builds the filter for choosing picture files.
 */
#include "members/photo.h"

#include "members/enrolment.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::members {

TphotoForm::TphotoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TphotoForm");
    setWindowTitle(QStringLiteral("会员照片"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignCenter);
    auto* v = new QVBoxLayout(this);
    // No margins, so a window of the picture's size shows all of it.
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Image1);
}

bool TphotoForm::load(const QString& path) {
    // Cleared first, so a failed load leaves no earlier member's photo behind.
    picture_ = QImage();
    Image1->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    QImageReader reader(path);
    reader.setAutoTransform(true);   // photos from phones carry their rotation
    const QImage img = reader.read();
    if (img.isNull()) return false;
    picture_ = img;
    Image1->setPixmap(QPixmap::fromImage(img));
    return true;
}

// A 400 by 300 picture in a 1000 by 200 area at (50, 50) gets x = 300 and y = 0, so it goes to
// (350, 50).
QPoint TphotoForm::placement(const QSize& picture, const QRect& area) {
    const int x = picture.width() < area.width() ? (area.width() - picture.width()) / 2 : 0;
    const int y = picture.height() < area.height() ? (area.height() - picture.height()) / 2 : 0;
    return area.topLeft() + QPoint(x, y);
}

bool TphotoForm::enlarge(const QString& path, const QWidget* over) {
    if (!load(path)) {
        ui::Msg::warning(enrol_text::kNoPhoto);
        return false;
    }
    setFixedSize(picture_.size());
    // Stays empty when there is neither a widget nor a screen; the window then goes to (0, 0).
    QRect area;
    if (over) area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->geometry();
    move(placement(picture_.size(), area));
    ui::execModal(*this);
    return true;
}

QString photoFileFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(f);
    return QStringLiteral("图片文件 (%1);;所有文件 (*)").arg(patterns.join(' '));
}

} // namespace velmo::members
