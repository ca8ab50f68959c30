#include "platform/db/dataset.h"

namespace velmo::db {

namespace {
Dataset::KindResolver& resolver() {
    static Dataset::KindResolver r;
    return r;
}
} // namespace

bool containsLiteral(const QString& haystack, const QString& needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

void Dataset::setKindResolver(KindResolver r) { resolver() = std::move(r); }

Dataset::Dataset(Connection& conn, const QString& sql, QObject* parent)
    : QAbstractTableModel(parent), conn_(conn), sql_(sql) {}

void Dataset::setSql(const QString& sql) {
    close();
    sql_ = sql;
    params_.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    params_[name.startsWith(':') ? name.mid(1) : name] = value;
}

void Dataset::open() {
    Query q(conn_, sql_);
    q.bindAll(params_);
    std::vector<Row> rows;
    QStringList fields;
    bool first = true;
    int n = 0;
    while (q.next()) {
        if (first) { fields = q.columns(); n = fields.size(); first = false; }
        Row r(n);
        for (int i = 0; i < n; ++i) r[i] = q.value(i);
        rows.push_back(std::move(r));
    }
    if (first) fields = q.columns();  // no rows: the columns are still known

    beginResetModel();
    fields_ = fields;
    fieldIndex_.clear();
    for (int i = 0; i < fields_.size(); ++i) fieldIndex_.insert(fields_[i], i);
    kindCache_.clear();
    rows_ = std::move(rows);
    open_ = true;
    applyFilter();
    current_ = visible_.empty() ? -1 : 0;
    endResetModel();
    emit reopened();
}

void Dataset::close() {
    if (!open_) return;
    beginResetModel();
    rows_.clear();
    visible_.clear();
    open_ = false;
    current_ = -1;
    endResetModel();
}

QVariant Dataset::value(int row, const QString& field) const {
    const int c = fieldIndex(field);
    if (c < 0) throw DbError(QStringLiteral("字段不存在：%1").arg(field));
    if (row < 0 || row >= recordCount()) return QVariant();
    return rows_[visible_[row]][c];
}

QVariant Dataset::field(const Row& r, const QString& name) const {
    const int c = fieldIndex(name);
    return c < 0 ? QVariant() : r[c];
}

void Dataset::applyFilter() {
    visible_.clear();
    visible_.reserve(rows_.size());
    std::vector<int> cols;
    for (const QString& c : containsColumns_) {
        const int i = fieldIndex(c);
        if (i >= 0) cols.push_back(i);
    }
    const bool searching = !containsText_.isEmpty();
    // A needle without cased letters (digits, Chinese) matches the same either way.
    const Qt::CaseSensitivity cs = containsText_.toLower() == containsText_.toUpper() ? Qt::CaseSensitive
                                                                                       : Qt::CaseInsensitive;
    const QStringView needle(containsText_);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const Row& r = rows_[i];
        if (searching) {
            bool hit = false;
            for (int c : cols) {
                const QVariant& v = r[c];
                if (v.typeId() == QMetaType::QString) {
                    hit = QStringView(*static_cast<const QString*>(v.constData())).contains(needle, cs);
                } else if (!v.isNull()) {
                    hit = v.toString().contains(needle, cs);
                }
                if (hit) break;
            }
            if (!hit) continue;
        }
        if (!filter_ || filter_(*this, r)) visible_.push_back(i);
    }
}

void Dataset::setFilter(Filter f) {
    beginResetModel();
    filter_ = std::move(f);
    containsColumns_.clear();
    containsText_.clear();
    applyFilter();
    current_ = visible_.empty() ? -1 : 0;
    endResetModel();
}

void Dataset::setContainsFilter(const QStringList& columns, const QString& text) {
    beginResetModel();
    filter_ = Filter();
    containsColumns_ = text.isEmpty() ? QStringList() : columns;
    containsText_ = text;
    applyFilter();
    current_ = visible_.empty() ? -1 : 0;
    endResetModel();
}

void Dataset::setEqualsFilter(const QString& column, const QVariant& value) {
    const QVariant want = toStorage(value);
    setFilter([column, want](const Dataset& ds, const Row& r) {
        const int i = ds.fieldIndex(column);
        return i >= 0 && r[i].toString() == want.toString();
    });
}

void Dataset::clearFilter() { setFilter(Filter()); }

FieldKind Dataset::fieldKind(int column) const {
    if (kindCache_.size() != fields_.size()) {
        kindCache_.resize(fields_.size());
        for (int i = 0; i < fields_.size(); ++i) {
            auto it = kinds_.find(fields_[i]);
            FieldKind k = it != kinds_.end() ? *it : (resolver() ? resolver()(fields_[i]) : FieldKind::Plain);
            kindCache_[i] = static_cast<int>(k);
        }
    }
    return static_cast<FieldKind>(kindCache_.value(column, 0));
}

void Dataset::setCachedValue(int row, const QString& field, const QVariant& v) {
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= recordCount()) return;
    rows_[visible_[row]][c] = toStorage(v);
    const QModelIndex i = index(row, c);
    emit dataChanged(i, i);
}

int Dataset::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : recordCount(); }
int Dataset::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fields_.size(); }

QVariant Dataset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= fields_.size()) return {};
    const QVariant& v = rows_[visible_[index.row()]][index.column()];
    if (role == RawRole || role == Qt::EditRole) return v;
    const FieldKind k = fieldKind(index.column());
    if (role == Qt::CheckStateRole && k == FieldKind::Bool)
        return v.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole) return {};
    auto f = formatters_.find(fields_[index.column()]);
    if (f != formatters_.end()) return (*f)(v);
    switch (k) {
    case FieldKind::Money:
        if (v.isNull()) return QString();
        if (v.typeId() == QMetaType::Double)  // computed (price × rate): round once
            return Money::fromCents(1).times(v.toDouble()).toString();
        return Money::fromCents(v.toLongLong()).toString();
    case FieldKind::Bool: return QString();
    default: break;
    }
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 12);
    return v;
}

QVariant Dataset::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < fields_.size()) return fields_[section];
    return QAbstractTableModel::headerData(section, o, role);
}

} // namespace velmo::db
