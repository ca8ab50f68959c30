#pragma once
#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <vector>


namespace velmo::db {

// How a column is shown: money as "0.00", yes/no as a check box, others as stored.
enum class FieldKind { Plain, Money, Bool };

// The fetched rows of a Dataset, kept lean: one type byte and one 8-byte cell
// per value (an integer, a double, or where a text sits), texts packed as
// the engine's UTF-8 into a few shared blocks. A QVariant is built only when a value is
// asked for, so 100 000 rows × 32 columns cost tens of megabytes, not hundreds,
// and are read without an allocation per cell. Cells keep the engine's type of
// each value, so a column may mix integers, reals, texts and nulls.
class RowStore {
public:
    enum class Type : quint8 { Null, Integer, Real, Text, Blob, Boxed };

    explicit RowStore(int columns = 0) : columns_(columns) {}
    int columns() const { return columns_; }
    // Empties the store for a new read of `columns` columns, keeping the memory
    // it holds for the rows to come: a list read again needs no fresh pages.
    void recycle(int columns);
    // Gives back what an earlier, longer read left unused, once the rows are all in.
    void settle();
    int rows() const { return rows_; }

    // Appends one row's values, in column order.
    void beginRow() { ++rows_; }
    void append(const QVariant& v);
    void appendNull();
    void appendInteger(qint64 v);
    void appendReal(double v);
    void appendUtf8(const char* s, qsizetype bytes);
    void appendBlob(const void* data, qsizetype bytes);
    // Appends every row of `others` (the same columns), one store after the
    // other, taking over their text blocks instead of copying the texts; they
    // are left empty.
    void appendRows(std::vector<RowStore>&& others);
    // Replaces one value; the old text's space is not reused (edits are few).
    void set(int row, int column, const QVariant& v);

    Type type(int row, int column) const { return types_[at(row, column)]; }
    QVariant value(int row, int column) const;
    // The UTF-8 bytes of a Text cell, valid while the store lives and the cell is unchanged.
    QByteArrayView utf8(int row, int column) const;

    // Memory held, for measuring.
    size_t bytes() const;

private:
    size_t at(int row, int column) const { return size_t(row) * size_t(columns_) + size_t(column); }
    void encode(const QVariant& v, Type& type, quint64& cell);
    // Room for `bytes` in the current block, begun anew when full.
    char* room(quint32 bytes);
    // Copies `bytes` into the current block; returns the cell.
    quint64 put(const void* data, size_t bytes);
    const char* bytesOf(quint64 cell) const;

    int columns_ = 0;
    int rows_ = 0;
    // Grown without first writing zeros: a list joined from parts fills its
    // cells on several threads at once (appendRows).
    template <typename T>
    struct Unfilled : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = Unfilled<U>;
        };
        Unfilled() = default;
        template <typename U>
        Unfilled(const Unfilled<U>&) noexcept {}
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... A>
        void construct(U* p, A&&... a) {
            ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
        }
    };
    std::vector<Type, Unfilled<Type>> types_;
    std::vector<quint64, Unfilled<quint64>> cells_;
    // Byte blocks for texts (UTF-8) and blobs, each filled before the next (larger) one is begun.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<quint32> blockSizes_;
    // Blocks of an earlier read, taken again in order as the new rows need them.
    std::vector<std::unique_ptr<char[]>> spare_;
    std::vector<quint32> spareSizes_;
    size_t nextSpare_ = 0;
    quint32 blockSize_ = 0;
    quint32 blockUsed_ = 0;
    size_t blockBytes_ = 0;
    // Values that fit no cell: very long texts and blobs (kept shared, not
    // copied), and any other kind of value an edit puts in.
    std::vector<QVariant> boxed_;
};

// Appends every row still to come from `q` (a statement on `c`) to `store`,
// each value as the engine holds it, as a Dataset reads its rows.
void readAll(Query& q, RowStore& store, Connection& c);

// A table model over one statement with named parameters and an in-memory
// filter. Protocol: close, set parameters, open. Every view bound to the same
// Dataset shows the same rows, whoever reopens it. Rows are read once at open,
// or, for long lists, the first rows at open and the rest in slices.
class Dataset : public QAbstractTableModel {
    Q_OBJECT
public:
    // One fetched row, by reference into the dataset: values are built as
    // asked for. Valid until the dataset is reopened or closed.
    class Row {
    public:
        QVariant operator[](int column) const { return value(column); }
        // Null for a column out of range.
        QVariant value(int column) const;
        int size() const;

    private:
        friend class Dataset;
        Row(const Dataset& ds, int raw) : ds_(&ds), raw_(raw) {}
        const Dataset* ds_;
        int raw_;
    };
    using Filter = std::function<bool(const Dataset&, const Row&)>;

    explicit Dataset(Connection& conn, const QString& sql = QString(), QObject* parent = nullptr);

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    Connection& connection() const { return conn_; }
    // The parameters as set for the next open(), by name without the colon.
    const QVariantMap& params() const { return params_; }
    void setParam(const QString& name, const QVariant& value);
    void setParam(const QString& name, Money value) { setParam(name, QVariant::fromValue(value)); }
    void open();
    void close();
    // open() itself replaces the rows, reusing their memory, in one reset of the views.
    void reopen() { open(); }
    // Opens on rows read elsewhere (a list read in parts): `rows` holds one
    // value per field of `fields` in each row. The statement and parameters
    // set stay what the rows stand for; filters apply as after open().
    void openWith(const QStringList& fields, RowStore&& rows);
    bool isOpen() const { return open_; }

    // Long lists: with slices on, open() reads the first rows and returns, so
    // the window answers at once; the rest arrive from the event loop in
    // short slices, appended as rows of the model. fetched() is emitted when
    // every row is in, in either mode (at the end of open() when it read all).
    void setReadInSlices(bool on) { slices_ = on; }
    // Rows still to come from the statement.
    bool reading() const { return pending_ != nullptr; }
    // Reads every row still to come, now: before totals, a report or an export.
    void readRest();
    static constexpr int kFirstRows = 300;

    // Records after the filter. "Found" is a non-zero count.
    int recordCount() const { return static_cast<int>(visible_.size()); }
    bool found() const { return recordCount() > 0; }
    int totalCount() const { return store_.rows(); }

    const QStringList& fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const { return fieldIndex_.value(name, -1); }
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString(); }
    qint64 integer(int row, const QString& field) const { return value(row, field).toLongLong(); }
    Money money(int row, const QString& field) const { return Money::fromCents(integer(row, field)); }
    bool boolean(int row, const QString& field) const { return integer(row, field) != 0; }
    Row row(int r) const { return Row(*this, visible_[r]); }
    // Field of a raw row, for filters.
    QVariant field(const Row& r, const QString& name) const;

    // Filters narrow the fetched rows; they survive a reopen until cleared.
    void setFilter(Filter f);
    // Literal, case-insensitive "contains" over the given columns: quotes,
    // %, _, * and brackets in the text mean themselves. Rows must also pass
    // `also` when given (e.g. a list's own state filter).
    void setContainsFilter(const QStringList& columns, const QString& text, Filter also = {});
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

    // Memory the fetched rows hold, for measuring.
    size_t storeBytes() const { return store_.bytes(); }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    static constexpr int RawRole = Qt::UserRole + 1;

signals:
    void reopened();
    void fetched();

private:
    void applyFilter();
    // Takes `fields` as the list's columns, marks it open and puts the cursor
    // on the first row the filter shows: the end of every open.
    void showRows(const QStringList& fields);
    // The raw rows from `from` on that pass the filter, appended to `out`.
    void filterRows(int from, std::vector<int>& out) const;
    void readSlice();
    // Reads on for `budgetNs` (to the end when 0); the end hands every row over and emits fetched().
    void readOn(qint64 budgetNs);
    // Hands the rows read since the last hand-over that pass the filter to the views.
    void showReadRows();
    void endReading();
    bool slices_ = false;
    std::unique_ptr<Query> pending_;
    QTimer slicer_;
    QElapsedTimer shownClock_;
    int shown_ = 0;   // raw rows the views have been given (or the filter has seen)
    Connection& conn_;
    QString sql_;
    QVariantMap params_;
    bool open_ = false;
    QStringList fields_;
    QHash<QString, int> fieldIndex_;
    RowStore store_;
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

// The list with every row in: reports, exports, charts and totals built from a
// Dataset go through it, so a list still arriving is read to its end first and
// nothing is ever printed or summed from part of it.
const Dataset& whole(const Dataset& ds);

// Literal containment used by every search box: no wildcard meaning at all.
bool containsLiteral(const QString& haystack, const QString& needle);

} // namespace velmo::db
