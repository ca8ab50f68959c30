#pragma once
#include "goods/catalogue.h"

#include <QMetaType>
#include <QString>
#include <QTreeWidget>

namespace velmo::goods {

// What every node of a category tree carries: the category's number (0 for
// the root "所有类别") and its name.
struct TNodeData {
    qint32 number = 0;
    QString name;
};

} // namespace velmo::goods

Q_DECLARE_METATYPE(velmo::goods::TNodeData)

namespace velmo::goods {

// Rebuilds `tree`: the root "所有类别" (0), then each category in creation
// order as the last child of the first node in tree order whose number is its
// parent. A category whose parent is not in the tree is left out. Nodes show
// image 0 normally and image 1 when selected. Returns the root.
QTreeWidgetItem* buildCategoryTree(QTreeWidget* tree, const std::vector<Category>& rows);
// Prepares a tree widget as the goods windows use it (one column, no header,
// read-only labels, the two node images).
void setupCategoryTree(QTreeWidget* tree);

TNodeData nodeData(const QTreeWidgetItem* item);
void setNodeData(QTreeWidgetItem* item, const TNodeData& d);
// Appends a child node carrying (number, name) under `parent`.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, qint32 number, const QString& name);
// Every node in tree order (the root first).
std::vector<QTreeWidgetItem*> nodesInOrder(QTreeWidget* tree);
// The first node in tree order whose name contains `text` literally.
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text);

} // namespace velmo::goods
