#pragma once
#include <QString>

class QFileDialog;

namespace velmo::ui {

// A file size as the club's own system writes it: "512 字节", "2.93 KB", "1.50 MB".
QString fileSizeText(qint64 bytes);

// The dialog's size column in those words instead of Qt's "KiB" (once per
// dialog; execModal does it for every file dialog of the program).
void useChineseSizes(QFileDialog& dialog);

} // namespace velmo::ui
