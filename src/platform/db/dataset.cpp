#include "platform/db/dataset.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <thread>

namespace velmo::db {

namespace {
Dataset::KindResolver& resolver() {
    static Dataset::KindResolver r;
    return r;
}

// A text or blob cell: block (19 bits), position in the block (21 bits),
// length in bytes (24 bits). Blocks grow from a few kilobytes to 2 MB, so a
// one-row list stays small and a large one needs few blocks; a value too long
// for a block cell is boxed.
constexpr quint32 kFirstBlock = 4096;
constexpr quint32 kLastBlock = 1u << 21;
constexpr qsizetype kLongBytes = 16384;
constexpr quint64 kLenMask = (1u << 24) - 1;
constexpr quint64 kPosMask = (1u << 21) - 1;

quint64 byteCell(quint64 block, quint64 pos, quint64 len) { return block << 45 | pos << 24 | len; }
qsizetype cellLength(quint64 cell) { return qsizetype(cell & kLenMask); }

// Texts are kept as the engine's UTF-8 and turned into QString only when a
// value is asked for, as Query::value() does: a leading byte-order mark
// dropped, malformed bytes replaced.
QString decode(const char* s, qsizetype n) { return n ? QString::fromUtf8(s, n) : QStringLiteral(""); }

// A QString goes into the store as UTF-8 only when it comes back the same.
bool keepsAsUtf8(const QString& s) { return s.isValidUtf16() && !s.startsWith(QChar(0xFEFF)); }
} // namespace

void RowStore::append(const QVariant& v) {
    Type t;
    quint64 cell;
    encode(v, t, cell);
    types_.push_back(t);
    cells_.push_back(cell);
}

void RowStore::appendNull() {
    types_.push_back(Type::Null);
    cells_.push_back(0);
}

void RowStore::appendInteger(qint64 v) {
    types_.push_back(Type::Integer);
    cells_.push_back(quint64(v));
}

void RowStore::appendReal(double v) {
    types_.push_back(Type::Real);
    cells_.push_back(std::bit_cast<quint64>(v));
}

void RowStore::appendUtf8(const char* s, qsizetype n) {
    if (n > kLongBytes) {
        append(QVariant(QString::fromUtf8(s, n)));
        return;
    }
    types_.push_back(Type::Text);
    cells_.push_back(put(s, size_t(n)));
}

void RowStore::appendBlob(const void* data, qsizetype n) {
    if (n > kLongBytes) {
        append(QVariant(QByteArray(static_cast<const char*>(data), n)));
        return;
    }
    types_.push_back(Type::Blob);
    cells_.push_back(put(data, size_t(n)));
}

void RowStore::set(int row, int column, const QVariant& v) {
    encode(v, types_[at(row, column)], cells_[at(row, column)]);
}

void RowStore::encode(const QVariant& v, Type& type, quint64& cell) {
    if (!v.isValid()) {
        type = Type::Null;
        cell = 0;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        type = Type::Integer;
        cell = quint64(*static_cast<const qlonglong*>(v.constData()));
        return;
    case QMetaType::Double:
        type = Type::Real;
        cell = std::bit_cast<quint64>(*static_cast<const double*>(v.constData()));
        return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.size() * 3 > kLongBytes || !keepsAsUtf8(s)) break;
        const QByteArray u = s.toUtf8();
        type = Type::Text;
        cell = put(u.constData(), size_t(u.size()));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        if (b.size() > kLongBytes) break;
        type = Type::Blob;
        cell = put(b.constData(), size_t(b.size()));
        return;
    }
    default: break;
    }
    type = Type::Boxed;
    cell = boxed_.size();
    boxed_.push_back(v);
}

void RowStore::recycle(int columns) {
    columns_ = columns;
    rows_ = 0;
    types_.clear();
    cells_.clear();
    boxed_.clear();
    // Blocks left unused by the last read go; those used are kept for the next.
    std::vector<std::unique_ptr<char[]>> keep = std::move(blocks_);
    std::vector<quint32> sizes = std::move(blockSizes_);
    for (size_t i = nextSpare_; i < spare_.size(); ++i) blockBytes_ -= spareSizes_[i];
    spare_ = std::move(keep);
    spareSizes_ = std::move(sizes);
    nextSpare_ = 0;
    blocks_.clear();
    blockSizes_.clear();
    blockSize_ = 0;
    blockUsed_ = 0;
}

void RowStore::appendRows(std::vector<RowStore>&& others) {
    if (rows_ == 0 && blocks_.empty() && boxed_.empty()) {
        // Nothing here yet: begin as the first store with rows (spare blocks of an earlier read go).
        const auto first = std::find_if(others.begin(), others.end(), [](const RowStore& o) { return o.rows_ > 0; });
        if (first == others.end()) return;
        *this = std::move(*first);
        *first = RowStore(columns_);
    }
    // Where each store's cells go, and how its text blocks and boxed values are renumbered.
    struct Move {
        RowStore* from;
        size_t at;
        quint64 blockShift, boxShift;
    };
    std::vector<Move> moves;
    size_t cells = cells_.size();
    quint64 blocks = blocks_.size(), boxes = boxed_.size();
    for (RowStore& o : others) {
        if (o.rows_ == 0) continue;
        if (o.columns_ != columns_) throw DbError(QStringLiteral("分段读取的列数不一致"));
        moves.push_back({&o, cells, blocks, boxes});
        cells += o.cells_.size();
        blocks += o.blocks_.size();
        boxes += o.boxed_.size();
    }
    if (moves.empty()) return;
    cells_.resize(cells);
    types_.resize(cells);
    // A year's list holds millions of cells: each store's are copied on a thread of its own.
    const auto copy = [this](const Move& m) {
        const RowStore& o = *m.from;
        for (size_t i = 0; i < o.cells_.size(); ++i) {
            quint64 cell = o.cells_[i];
            switch (o.types_[i]) {
            case Type::Text:
            case Type::Blob:
                if (cellLength(cell)) cell += m.blockShift << 45;
                break;
            case Type::Boxed: cell += m.boxShift; break;
            default: break;
            }
            cells_[m.at + i] = cell;
        }
        std::copy(o.types_.begin(), o.types_.end(), types_.begin() + qsizetype(m.at));
    };
    std::vector<std::thread> threads;
    for (size_t k = 1; k < moves.size(); ++k) threads.emplace_back(copy, std::cref(moves[k]));
    copy(moves[0]);
    for (std::thread& t : threads) t.join();
    for (const Move& m : moves) {
        RowStore& o = *m.from;
        for (size_t b = 0; b < o.blocks_.size(); ++b) {
            blocks_.push_back(std::move(o.blocks_[b]));
            blockSizes_.push_back(o.blockSizes_[b]);
        }
        for (QVariant& v : o.boxed_) boxed_.push_back(std::move(v));
        blockBytes_ += o.blockBytes_;
        rows_ += o.rows_;
        o = RowStore(o.columns_);
    }
    // The last block taken over may be another store's partly filled one:
    // new texts begin a block of their own.
    if (!blocks_.empty()) {
        blockSize_ = blockSizes_.back();
        blockUsed_ = blockSize_;
    }
}

void RowStore::settle() {
    for (size_t i = nextSpare_; i < spare_.size(); ++i) blockBytes_ -= spareSizes_[i];
    spare_.clear();
    spareSizes_.clear();
    nextSpare_ = 0;
    // Cells kept from a list many times longer go too.
    if (cells_.capacity() > 4 * cells_.size() + 16384) {
        cells_.shrink_to_fit();
        types_.shrink_to_fit();
    }
}

char* RowStore::room(quint32 bytes) {
    if (blocks_.empty() || blockUsed_ + bytes > blockSize_) {
        quint32 size = blocks_.empty() ? kFirstBlock : std::min(blockSize_ * 2, kLastBlock);
        size = std::max(size, bytes);
        if (nextSpare_ < spare_.size() && spareSizes_[nextSpare_] >= size) {
            size = spareSizes_[nextSpare_];
            blocks_.push_back(std::move(spare_[nextSpare_++]));
        } else {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            blockBytes_ += size;
        }
        blockSizes_.push_back(size);
        blockSize_ = size;
        blockUsed_ = 0;
    }
    return blocks_.back().get() + blockUsed_;
}

quint64 RowStore::put(const void* data, size_t bytes) {
    if (bytes == 0) return 0;
    std::memcpy(room(quint32(bytes)), data, bytes);
    const quint64 cell = byteCell(blocks_.size() - 1, blockUsed_, bytes);
    blockUsed_ += quint32(bytes);
    return cell;
}

const char* RowStore::bytesOf(quint64 cell) const {
    return blocks_[cell >> 45].get() + ((cell >> 24) & kPosMask);
}

QByteArrayView RowStore::utf8(int row, int column) const {
    const quint64 cell = cells_[at(row, column)];
    const qsizetype n = cellLength(cell);
    return n ? QByteArrayView(bytesOf(cell), n) : QByteArrayView("", 0);
}

QVariant RowStore::value(int row, int column) const {
    const size_t i = at(row, column);
    const quint64 cell = cells_[i];
    switch (types_[i]) {
    case Type::Null: return QVariant();
    case Type::Integer: return QVariant(qlonglong(cell));
    case Type::Real: return QVariant(std::bit_cast<double>(cell));
    case Type::Text: {
        const qsizetype n = cellLength(cell);
        return QVariant(n ? decode(bytesOf(cell), n) : QStringLiteral(""));
    }
    case Type::Blob: {
        const qsizetype n = cellLength(cell);
        return QVariant(n ? QByteArray(bytesOf(cell), n) : QByteArray(""));
    }
    case Type::Boxed: return boxed_[cell];
    }
    return QVariant();
}

size_t RowStore::bytes() const {
    size_t n = types_.capacity() + cells_.capacity() * sizeof(quint64) + boxed_.capacity() * sizeof(QVariant);
    return n + blockBytes_;
}

const Dataset& whole(const Dataset& ds) {
    // Reading the rest adds rows the list already stands for; no Dataset is a const object.
    if (ds.reading()) const_cast<Dataset&>(ds).readRest();
    return ds;
}

bool containsLiteral(const QString& haystack, const QString& needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

void Dataset::setKindResolver(KindResolver r) { resolver() = std::move(r); }

Dataset::Dataset(Connection& conn, const QString& sql, QObject* parent)
    : QAbstractTableModel(parent), conn_(conn), sql_(sql) {
    slicer_.setInterval(0);
    connect(&slicer_, &QTimer::timeout, this, &Dataset::readSlice);
}

void Dataset::setSql(const QString& sql) {
    close();
    sql_ = sql;
    params_.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    params_[name.startsWith(':') ? name.mid(1) : name] = value;
}

namespace {
// Appends up to `limit` rows of `q` to `store` (every row when negative),
// stopping early once `budgetNs` is spent when that is positive. False when
// the statement has no rows left.
bool readRows(Query& q, RowStore& store, int limit, qint64 budgetNs, sqlite3* engine) {
    QElapsedTimer clock;
    if (budgetNs > 0) clock.start();
    // The connection's lock held across the walk: each step and value call
    // then re-enters a lock this thread owns instead of taking it afresh.
    struct Held {
        sqlite3_mutex* m;
        explicit Held(sqlite3_mutex* mutex) : m(mutex) { if (m) sqlite3_mutex_enter(m); }
        ~Held() { if (m) sqlite3_mutex_leave(m); }
    } held(engine ? sqlite3_db_mutex(engine) : nullptr);
    int n = store.columns();
    // One step past the limit: a list of exactly `limit` rows is then known complete.
    for (int read = 0; limit < 0 || read <= limit; ++read) {
        if (budgetNs > 0 && (read & 63) == 63 && clock.nsecsElapsed() > budgetNs) return true;
        if (!q.next()) return false;
        if (store.rows() == 0 && n == 0) {
            n = int(q.columns().size());
            store.recycle(n);
        }
        store.beginRow();
        sqlite3_stmt* st = q.statement();
        if (!st) {
            for (int i = 0; i < n; ++i) store.append(q.value(i));
            continue;
        }
        // Straight from the engine: no QVariant or QString per value. The
        // value handles skip the connection's lock that every column call
        // takes; the connection is used by one thread at a time.
        for (int i = 0; i < n; ++i) {
            sqlite3_value* v = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER: store.appendInteger(sqlite3_value_int64(v)); break;
            case SQLITE_FLOAT: store.appendReal(sqlite3_value_double(v)); break;
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                store.appendUtf8(t, sqlite3_value_bytes(v));
                break;
            }
            case SQLITE_BLOB: {
                const void* b = sqlite3_value_blob(v);
                store.appendBlob(b, sqlite3_value_bytes(v));
                break;
            }
            default: store.appendNull(); break;
            }
        }
    }
    return true;
}

sqlite3* engineOf(const Connection& c) { return c.isServer() || !c.isOpen() ? nullptr : c.handle(); }

// A slice short enough that typing and scrolling stay smooth while a long list
// arrives; the rows read are handed to the views about ten times a second, not
// after every slice, since each hand-over lays out and repaints them.
constexpr qint64 kSliceNs = 12'000'000;
constexpr qint64 kShowEveryMs = 100;
} // namespace

void readAll(Query& q, RowStore& store, Connection& c) { readRows(q, store, -1, 0, engineOf(c)); }

void Dataset::open() {
    endReading();
    auto q = std::make_unique<Query>(conn_, sql_);
    q->bindAll(params_);
    // The rows are read into the store they replace, reusing its memory; the
    // views hold off meanwhile, and a failed read leaves the list closed.
    beginResetModel();
    bool more = false;
    QStringList fields;
    try {
        store_.recycle(0);
        more = readRows(*q, store_, slices_ ? kFirstRows : -1, 0, engineOf(conn_));
        // With no rows read the columns are still known.
        fields = q->columns();
    } catch (...) {
        store_ = RowStore();
        visible_.clear();
        shown_ = 0;
        open_ = false;
        current_ = -1;
        endResetModel();
        throw;
    }
    if (store_.columns() == 0) store_.recycle(int(fields.size()));
    showRows(fields);
    endResetModel();
    if (more) {
        pending_ = std::move(q);
        shownClock_.start();
        slicer_.start();
    }
    if (!more) store_.settle();
    emit reopened();
    if (!more) emit fetched();
}

void Dataset::showRows(const QStringList& fields) {
    fields_ = fields;
    fieldIndex_.clear();
    for (int i = 0; i < fields_.size(); ++i) fieldIndex_.insert(fields_[i], i);
    kindCache_.clear();
    open_ = true;
    applyFilter();
    current_ = visible_.empty() ? -1 : 0;
}

void Dataset::openWith(const QStringList& fields, RowStore&& rows) {
    if (rows.rows() > 0 && rows.columns() != int(fields.size()))
        throw DbError(QStringLiteral("分段读取的列数不一致"));
    endReading();
    beginResetModel();
    store_ = rows.rows() > 0 ? std::move(rows) : RowStore(int(fields.size()));
    showRows(fields);
    endResetModel();
    emit reopened();
    emit fetched();
}

void Dataset::readSlice() {
    if (!pending_) {
        slicer_.stop();
        return;
    }
    readOn(kSliceNs);
}

void Dataset::readRest() {
    if (pending_) readOn(0);
}

void Dataset::readOn(qint64 budgetNs) {
    bool more = false;
    try {
        more = readRows(*pending_, store_, -1, budgetNs, engineOf(conn_));
    } catch (...) {
        // The rows read so far stay; the failure goes on to the program's guard.
        endReading();
        showReadRows();
        throw;
    }
    if (more) {
        if (shownClock_.elapsed() >= kShowEveryMs) {
            showReadRows();
            shownClock_.start();
        }
        return;
    }
    endReading();
    store_.settle();
    showReadRows();
    emit fetched();
}

void Dataset::endReading() {
    slicer_.stop();
    pending_.reset();
}

void Dataset::showReadRows() {
    std::vector<int> added;
    filterRows(shown_, added);
    shown_ = store_.rows();
    if (added.empty()) return;
    const int first = int(visible_.size());
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    visible_.insert(visible_.end(), added.begin(), added.end());
    endInsertRows();
    if (current_ < 0) current_ = 0;
}

void Dataset::close() {
    endReading();
    if (!open_) return;
    beginResetModel();
    store_ = RowStore();
    shown_ = 0;
    visible_.clear();
    open_ = false;
    current_ = -1;
    endResetModel();
}

QVariant Dataset::value(int row, const QString& field) const {
    const int c = fieldIndex(field);
    if (c < 0) throw DbError(QStringLiteral("字段不存在：%1").arg(field));
    if (row < 0 || row >= recordCount()) return QVariant();
    return store_.value(visible_[row], c);
}

QVariant Dataset::field(const Row& r, const QString& name) const {
    const int c = fieldIndex(name);
    return c < 0 ? QVariant() : r.value(c);
}

QVariant Dataset::Row::value(int column) const {
    if (column < 0 || column >= ds_->store_.columns()) return QVariant();
    return ds_->store_.value(raw_, column);
}

int Dataset::Row::size() const { return ds_->store_.columns(); }

void Dataset::applyFilter() {
    visible_.clear();
    visible_.reserve(size_t(store_.rows()));
    filterRows(0, visible_);
    shown_ = store_.rows();
}

void Dataset::filterRows(int from, std::vector<int>& out) const {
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
    // Each text is decoded into one reused buffer for the search.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<char16_t> scratch;
    auto textAt = [&](int row, int column) {
        const QByteArrayView b = store_.utf8(row, column);
        if (scratch.size() < size_t(b.size())) scratch.resize(size_t(b.size()));
        QChar* out = reinterpret_cast<QChar*>(scratch.data());
        utf8.resetState();
        const QChar* end = utf8.appendToBuffer(out, b);
        return QStringView(out, end - out);
    };
    const int rows = store_.rows();
    for (int i = from; i < rows; ++i) {
        if (searching) {
            bool hit = false;
            for (int c : cols) {
                switch (store_.type(i, c)) {
                case RowStore::Type::Text: hit = textAt(i, c).contains(needle, cs); break;
                case RowStore::Type::Null: break;
                default: hit = store_.value(i, c).toString().contains(needle, cs); break;
                }
                if (hit) break;
            }
            if (!hit) continue;
        }
        if (!filter_ || filter_(*this, Row(*this, i))) out.push_back(i);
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

void Dataset::setContainsFilter(const QStringList& columns, const QString& text, Filter also) {
    beginResetModel();
    filter_ = std::move(also);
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
        return i >= 0 && r.value(i).toString() == want.toString();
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
    store_.set(visible_[row], c, toStorage(v));
    const QModelIndex i = index(row, c);
    emit dataChanged(i, i);
}

int Dataset::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : recordCount(); }
int Dataset::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fields_.size(); }

QVariant Dataset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= fields_.size()) return {};
    const QVariant v = store_.value(visible_[index.row()], index.column());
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
