/*
 * Checks what a user reads in Qt's own file dialog and in the file size formatter. The dialog test
 * puts one file of known size and time into a temporary directory, runs the dialog through the
 * modal driver and copies the row it shows. The formatter test calls the function directly on
 * sizes at the edges of its units. Neither test sets a locale, so both rest on what the test
 * start-up installed.
 */
#include "platform/ui/filedialog.h"
#include "platform/ui/modal.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace velmo;

// The test programs start as the program does (see test_main): the machine's
// locale here is whatever CI has, usually "C".
TEST(ProgramLocale, FileDialogsShowDatesTypesAndSizesInChinese) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xqb");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 3000 / 1024 = 2.9297, which the size column must show as 2.93 KB.
        f.write(QByteArray(3000, 'x'));
        f.close();
        // The time is set on a second opening, because the flush of the written bytes would
        // otherwise stamp the file with the current time.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2027, 1, 4), QTime(6, 26)), QFileDevice::FileModificationTime));
    }
    QFileDialog dlg(nullptr, "x", dir.path());
    dlg.setObjectName("Probe");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    // Filled inside the callback and checked after the dialog closes. If the tree view is not
    // found it stays empty and the size check fails.
    QStringList row;
    ui::ModalDriver modal;
    modal.on("Probe", [&](QDialog& d) {
        auto* view = d.findChild<QTreeView*>("treeView");
        if (!view) return 0;
        // Waits up to 300 × 10 ms, about 3 seconds, for both the row and its size text.
        QAbstractItemModel* m = view->model();
        // The file system model fills its rows from a thread of its own.
        for (int i = 0; i < 300 && (m->rowCount(view->rootIndex()) != 1 ||
                                    m->index(0, 1, view->rootIndex()).data().toString().isEmpty()); ++i)
            QTest::qWait(10);
        for (int c = 0; c < 4; ++c) row << m->index(0, c, view->rootIndex()).data().toString();
        return 0;
    });
    ui::execModal(dlg);
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], "a.xqb");
    EXPECT_EQ(row[1], "2.93 KB");
    EXPECT_FALSE(row[2].contains("unknown", Qt::CaseInsensitive)) << row[2].toStdString();
    EXPECT_TRUE(row[3].startsWith("2027/1/4")) << row[3].toStdString();
    EXPECT_EQ(QLocale().toString(QDate(2027, 1, 4), "MMM"), "1月");
}

TEST(ProgramLocale, FileSizesInTheClubsWords) {
    // 1572864 is 1.5 × 1024 × 1024. TB is the largest unit here, so 5000 TB keeps it and gains a
    // thousands separator. The qint64 casts matter: shifting a plain int by 40 is undefined.
    const std::vector<std::pair<qint64, const char*>> cases = {
        {0, "0 字节"}, {1023, "1023 字节"}, {1024, "1.00 KB"}, {3000, "2.93 KB"},
        {1572864, "1.50 MB"}, {qint64(5) << 40, "5.00 TB"}, {qint64(5000) << 40, "5,000.00 TB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ui::fileSizeText(bytes), QString::fromUtf8(text)) << bytes;
}
