#pragma once
#include <QDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeView>
#include <optional>

namespace velmo::maintenance {

// "硬盘备份路径选择": the folder tree of the computer (folders only, with the
// system's icons); a right click selects too.
class TselctdirectoryForm : public QDialog {
    Q_OBJECT
public:
    explicit TselctdirectoryForm(QWidget* parent = nullptr);

    // Shows the picker on `start` (when it exists); the chosen folder, or
    // nothing after "取消".
    std::optional<QString> run(const QString& start);

    // The folder selected in the tree; empty when none.
    QString selectedPath() const;
    // Selects `path` in the tree and scrolls it into view.
    void selectPath(const QString& path);

    void BitBtn1Click();

    QGroupBox* GroupBox1;
    QTreeView* ShellTreeView1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    QFileSystemModel* model_;
};

} // namespace velmo::maintenance
