#include "goods/categorytree.h"

#include "platform/db/dataset.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

namespace velmo::goods {

namespace {
constexpr int kDataRole = Qt::UserRole + 7;

QIcon nodeIcon() {
    // Image 0 (closed folder) normally, image 1 (open folder) when selected.
    QIcon icon;
    QStyle* s = QApplication::style();
    icon.addPixmap(s->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    icon.addPixmap(s->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    return icon;
}

QTreeWidgetItem* makeNode(qint32 number, const QString& name) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kDataRole, QVariant::fromValue(TNodeData{number, name}));
    item->setIcon(0, nodeIcon());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}
} // namespace

void setupCategoryTree(QTreeWidget* tree) {
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

TNodeData nodeData(const QTreeWidgetItem* item) {
    if (!item) return {};
    return item->data(0, kDataRole).value<TNodeData>();
}

void setNodeData(QTreeWidgetItem* item, const TNodeData& d) { item->setData(0, kDataRole, QVariant::fromValue(d)); }

QTreeWidgetItem* addNode(QTreeWidgetItem* parent, qint32 number, const QString& name) {
    QTreeWidgetItem* n = makeNode(number, name);
    parent->addChild(n);
    return n;
}

std::vector<QTreeWidgetItem*> nodesInOrder(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) out.push_back(*it);
    return out;
}

QTreeWidgetItem* buildCategoryTree(QTreeWidget* tree, const std::vector<Category>& rows) {
    tree->clear();
    QTreeWidgetItem* root = makeNode(0, catalogue_text::kRoot);
    tree->addTopLevelItem(root);
    // Rows come in creation order, so a parent is met before its children.
    // Each number maps to the first node carrying it in tree order; a later
    // node with a duplicate number never wins (the scan stops at the first).
    QHash<qint64, QTreeWidgetItem*> first;
    first.insert(0, root);
    for (const Category& c : rows) {
        auto it = first.find(c.parent);
        if (it == first.end()) continue;
        QTreeWidgetItem* n = addNode(*it, qint32(c.id), c.name);
        if (!first.contains(c.id)) first.insert(c.id, n);
    }
    return root;
}

QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItem* n : nodesInOrder(tree))
        if (db::containsLiteral(n->text(0), text)) return n;
    return nullptr;
}

} // namespace velmo::goods
