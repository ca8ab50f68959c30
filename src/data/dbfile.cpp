/*
 * Copies a database file to a temporary name beside the destination, proves that the copy opens
 * with the password, and only then puts it in the destination's place.
 */
#include "data/dbfile.h"

#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>

namespace velmo::data {

QString copyDatabaseFile(const QString& source, const QString& dest, const QString& password) {
    const QString tmp = dest + ".tmp";
    // QFile::copy never overwrites, so a leftover temporary file would make the copy fail.
    QFile::remove(tmp);
    if (!QFile::copy(source, tmp)) return QStringLiteral("无法复制数据库文件到：%1").arg(dest);
    const QString err = db::probeDatabase(tmp, password);
    if (!err.isEmpty()) {
        QFile::remove(tmp);
        return err;
    }
    // rename() does not replace on every platform: remove, then rename.
    if (QFileInfo::exists(dest) && !QFile::remove(dest)) {
        QFile::remove(tmp);
        return QStringLiteral("无法替换文件：%1").arg(dest);
    }
    if (!QFile::rename(tmp, dest)) {
        QFile::remove(tmp);
        return QStringLiteral("无法写入文件：%1").arg(dest);
    }
    return {};
}

} // namespace velmo::data
