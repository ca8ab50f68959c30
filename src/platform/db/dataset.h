#pragma once
#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <vector>

namespace velmo::db {

// How a column is shown: money as "0.00", yes/no as a check box, others as stored.
enum class FieldKind { Plain, Money, Bool };

// A table model over one statement with named parameters and an in-memory
// filter. Protocol: close, set parameters, open. Every view bound to the same
// Dataset shows the same rows, whoever reopens it. Rows are read once at open.
class Dataset : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = QVector<QVariant>;
    using Filter = std::function<bool(const Dataset&, const Row&)>;

    explicit Dataset(Connection& conn, const QString& sql = QString(), QObject* parent = nullptr);

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    void setParam(const QString& name, const QVariant& value);
    void setParam(const QString& name, Money value) { setParam(name, QVariant::fromValue(value)); }
    void open();
    void close();
    void reopen() { close(); open(); }
    bool isOpen() const { return open_; }

    // Records after the filter. "Found" is a non-zero count.
    int recordCount() const { return static_cast<int>(visible_.size()); }
    bool found() const { return recordCount() > 0; }
    int totalCount() const { return static_cast<int>(rows_.size()); }

    const QStringList& fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const { return fieldIndex_.value(name, -1); }
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString(); }
    qint64 integer(int row, const QString& field) const { return value(row, field).toLongLong(); }
    Money money(int row, const QString& field) const { return Money::fromCents(integer(row, field)); }
    bool boolean(int row, const QString& field) const { return integer(row, field) != 0; }
    const Row& row(int r) const { return rows_[visible_[r]]; }
    // Field of a raw row, for filters.
    QVariant field(const Row& r, const QString& name) const;

    // Filters narrow the fetched rows; they survive a reopen until cleared.
    void setFilter(Filter f);
    // Literal, case-insensitive "contains" over the given columns: quotes,
    // %, _, * and brackets in the text mean themselves.
    void setContainsFilter(const QStringList& columns, const QString& text);
    void setEqualsFilter(const QString& column, const QVariant& value);
    void clearFilter();
    bool filtered() const { return static_cast<bool>(filter_) || !containsText_.isEmpty(); }

    // Display: kinds come from the resolver set once for the program (the
    // schema knows which columns hold money or yes/no); per-dataset overrides win.
    void setFieldKind(const QString& field, FieldKind kind) { kinds_[field] = kind; }
    FieldKind fieldKind(int column) const;
    using KindResolver = std::function<FieldKind(const QString& field)>;
    static void setKindResolver(KindResolver r);
    void setFormatter(const QString& field, std::function<QString(const QVariant&)> f) { formatters_[field] = std::move(f); }

    // Changes a fetched value in memory only (edits held until written).
    void setCachedValue(int row, const QString& field, const QVariant& v);

    // The current record, as a grid cursor: -1 when empty.
    int currentRow() const { return current_; }
    void setCurrentRow(int r) { current_ = (r >= 0 && r < recordCount()) ? r : (recordCount() ? 0 : -1); }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    static constexpr int RawRole = Qt::UserRole + 1;

signals:
    void reopened();

private:
    void applyFilter();
    Connection& conn_;
    QString sql_;
    QVariantMap params_;
    bool open_ = false;
    QStringList fields_;
    QHash<QString, int> fieldIndex_;
    std::vector<Row> rows_;
    std::vector<int> visible_;
    Filter filter_;
    // The literal search is kept apart from general filters: its columns are
    // resolved once per pass, which keeps a keystroke over 100 000 rows short.
    QStringList containsColumns_;
    QString containsText_;
    QHash<QString, FieldKind> kinds_;
    QHash<QString, std::function<QString(const QVariant&)>> formatters_;
    mutable QVector<int> kindCache_;
    int current_ = -1;
};

// Literal containment used by every search box: no wildcard meaning at all.
bool containsLiteral(const QString& haystack, const QString& needle);

} // namespace velmo::db
