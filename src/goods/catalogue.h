#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"
#include "platform/quantity.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace velmo::goods {

// Texts of the catalogue.
namespace catalogue_text {
inline const QString kPermission = QStringLiteral("商品基本信息");
inline const QString kRoot = QStringLiteral("所有类别");
inline const QString kSystemProduct = QStringLiteral("积分换会籍");
inline const QString kCategoryNameEmpty = QStringLiteral("类别名称不能为空！");
inline const QString kHasSubCategories = QStringLiteral("该类别下有子类别，不能删除！");
inline const QString kHasProducts = QStringLiteral("该类别下有货品信息，不能删除！");
inline const QString kConfirmCategoryDelete = QStringLiteral("该类别将会被删除，确认吗？");
inline const QString kCategoryEmpty = QStringLiteral("商品类别不能为空！");
inline const QString kCodeEmpty = QStringLiteral("商品编号不能为空！");
inline const QString kNameEmpty = QStringLiteral("商品名称不能为空！");
inline const QString kCodeTaken = QStringLiteral("该商品编号已存在！");
inline const QString kSystemNoEdit = QStringLiteral("该商品为系统默认，不能修改！");
inline const QString kSystemNoDelete = QStringLiteral("该商品为系统默认，不能删除！");
inline const QString kSystemNameTaken = QStringLiteral("商品名称“积分换会籍”为系统保留，请换一个名称！");
inline const QString kCategoryGone = QStringLiteral("该类别已不存在！");
inline const QString kProductGone = QStringLiteral("该商品已不存在！");
inline const QString kQuantityBad = QStringLiteral("库存数量不是有效的数值（最多六位小数）！");
inline const QString kPointsBad = QStringLiteral("兑换积分不是有效的整数！");
inline const QString kOpeningTooLarge = QStringLiteral("库存数量与进货单价的乘积过大，不能保存！");
} // namespace catalogue_text

// One row of [商品类别].
struct Category {
    qint64 id = 0;        // 编号
    QString name;         // 类别名称
    qint64 parent = 0;    // 父结点, 0 = under the root
};

// Every category in the order they were created (by key), so a parent comes
// before its children.
std::vector<Category> categories(db::Connection& c);
// Inserts and returns the new key.
qint64 addCategory(db::Connection& c, const QString& name, qint64 parent);
// Returns the rows changed (0: deleted meanwhile).
int renameCategory(db::Connection& c, qint64 id, const QString& name);

enum class CategoryField { None };
// Refuses a category with sub-categories or products (as stored now, so a
// stale tree cannot delete a parent); otherwise deletes it.
Outcome<Done> deleteCategory(db::Connection& c, qint64 id);

// One row of [商品信息].
struct Product {
    QString code;             // 商品编号
    QString name;             // 商品名称
    QString category;         // 商品类别 (the name as last picked)
    QString unit;             // 单位
    bool stockTracked = false;    // 是否计库存
    Money purchasePrice;      // 预设进价
    Money salePrice;          // 预售单价
    Quantity stock;           // 数量
    Quantity sold;            // 销售总数
    bool exchangeable = false;    // 是否兑换
    qint64 exchangePoints = 0;    // 兑换积分
    bool service = false;     // 人工服务
    QString remark;           // 备注
    qint64 parent = 0;        // 父结点
};

std::optional<Product> findProduct(db::Connection& c, const QString& code);
bool isSystemProduct(const QString& name);

// What the editor sends: its boxes as typed.
struct ProductInput {
    bool adding = true;
    QString category;         // Edit1 (the picked name)
    qint64 categoryId = -1;   // the picked number; -1: none picked
    QString code, name, unit, remark;
    bool stockTracked = false, exchangeable = false, service = false;
    Money purchasePrice, salePrice;
    QString stockText;        // Edit4 (adding only)
    QString pointsText;       // Edit5
};

enum class ProductField { None, Category, Code, Name, Stock, Points };
using ProductOutcome = Outcome<Product, ProductField>;

// Checks and writes a product in one transaction. A new stock-tracked product
// with an opening stock also gets a "采购进货" movement dated `today`. An edit
// rewrites every column but 数量 and 销售总数, which only movements change.
ProductOutcome saveProduct(db::Connection& c, const ProductInput& in, const QString& operatorName,
                           const QDate& today);
// Refuses the system product; otherwise deletes the row (its movements and sales stay).
Outcome<Done> deleteProduct(db::Connection& c, const QString& code);

// The lists the windows open, in one place with the rules above.
namespace sql {
// Every product, by code.
inline const QString kGoods = QStringLiteral(
    "select * from [商品信息] order by [商品编号]");
} // namespace sql

} // namespace velmo::goods
