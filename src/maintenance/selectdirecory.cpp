/*
 * Shows the computer's folders as a tree and returns the one picked, in native separators. The
 * tree's current index is the only record of the choice: clicks and selectPath() set it, and
 * selectedPath() reads it back. run() clears what an earlier showing left before it selects a
 * starting folder.
 */
#include "maintenance/selectdirecory.h"

#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmo::maintenance {

namespace {
// A right click selects the folder under the mouse as a left click does.
class FolderTree : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    // A right press only moves the current index and skips the base handling, so it does not
    // expand folders. On empty space the selection stays as it was.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            const QModelIndex i = indexAt(e->position().toPoint());
            if (i.isValid()) setCurrentIndex(i);
            return;
        }
        QTreeView::mousePressEvent(e);
    }
};
} // namespace

TselctdirectoryForm::TselctdirectoryForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TselctdirectoryForm");
    setWindowTitle(QStringLiteral("硬盘备份路径选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(360, 420);

    GroupBox1 = new QGroupBox(QStringLiteral("选择路径"), this);
    GroupBox1->setObjectName("GroupBox1");
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    // Keeps the tree a mere picker: folders cannot be renamed or moved through the model.
    model_->setReadOnly(true);
    model_->setRootPath(QString());
    ShellTreeView1 = new FolderTree(GroupBox1);
    ShellTreeView1->setObjectName("ShellTreeView1");
    ShellTreeView1->setModel(model_);
    // Column 0 is the name; the model's other columns, such as size and date, are hidden.
    for (int c = 1; c < model_->columnCount(); ++c) ShellTreeView1->hideColumn(c);
    ShellTreeView1->header()->hide();
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(ShellTreeView1);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1, 1);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 24));

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TselctdirectoryForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TselctdirectoryForm::selectedPath() const {
    const QModelIndex i = ShellTreeView1->currentIndex();
    return i.isValid() ? QDir::toNativeSeparators(model_->filePath(i)) : QString();
}

void TselctdirectoryForm::selectPath(const QString& path) {
    const QModelIndex i = model_->index(QDir::cleanPath(path));
    // A path the model does not know leaves the present selection alone.
    if (!i.isValid()) return;
    ShellTreeView1->setCurrentIndex(i);
    ShellTreeView1->scrollTo(i);
}

std::optional<QString> TselctdirectoryForm::run(const QString& start) {
    ShellTreeView1->clearSelection();
    ShellTreeView1->setCurrentIndex(QModelIndex());
    ShellTreeView1->collapseAll();
    QString from = start.trimmed();
    // Climbs to the nearest folder that exists: for D:/a/b with only D:/ present, it tries D:/a
    // and then stops at D:/. A root is its own parent, which the inner test catches so that a
    // missing drive cannot loop for ever. If nothing is found, the home folder is used.
    while (!from.isEmpty() && !QFileInfo(from).isDir()) {
        const QString up = QFileInfo(from).absolutePath();
        if (up == from) break;
        from = up;
    }
    selectPath(QFileInfo(from).isDir() ? from : QDir::homePath());
    if (ui::execModal(*this) != QDialog::Accepted) return std::nullopt;
    return selectedPath();
}

void TselctdirectoryForm::BitBtn1Click() {
    // With nothing selected the dialog stays open, so an accepted run() has a real path to return.
    if (selectedPath().isEmpty()) return;
    accept();
}

} // namespace velmo::maintenance
