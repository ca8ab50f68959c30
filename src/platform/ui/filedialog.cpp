/*
 * Formats byte counts with Chinese or short unit names and slips them into a Qt file dialog
 * through a proxy model that rewrites only the text of the size column.
 */
#include "platform/ui/filedialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace velmo::ui {

namespace {

constexpr int kSizeColumn = 1;

class ChineseSizes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kSizeColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                // The index belongs to the proxy, so it must be mapped before the file system
                // model can use it. Folders fall through to Qt's own text.
                const QModelIndex source = mapToSource(index);
                if (!files->isDir(source)) return fileSizeText(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QString fileSizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    // 3000 bytes give 2.93 KB without a turn of the loop; the limit of 3 keeps `unit` inside the
    // table, so larger sizes stay in TB.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QLocale().toString(value, 'f', 2), QLatin1String(units[unit]));
}

void useChineseSizes(QFileDialog& dialog) {
    if (!dialog.proxyModel()) dialog.setProxyModel(new ChineseSizes(&dialog));
}

} // namespace velmo::ui
