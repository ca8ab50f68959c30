/*
 * Finds the program's folders and files and keeps its settings in an INI file that is edited in
 * place. IniFile splits the file into lines that keep their original bytes, so a change encodes
 * only the lines it touches and writes the others back as they were. AppSettings opens a new
 * IniFile for each read or write and caches nothing between calls. Writers return an error text,
 * empty on success. The INI file's name comes from AppPaths::programName(), so a name override has
 * to be set before settings are used.
 */
#include "data/settings.h"

#include "platform/cause.h"
#include "platform/net/gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace velmo::data {

namespace {
// A function-local static is built on the first call, so it can be used whatever the order in
// which other globals are initialised.
QString& programNameOverride() {
    static QString n;
    return n;
}
const QString kSection = QStringLiteral("qelvo");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Trims spaces and tabs only, as the INI format does; other white space
// (a full-width space, say) belongs to the value.
QString trimBlanks(QStringView s) {
    // b and e bound a half-open range: " a b " gives b=1 and e=4, hence "a b". Text of blanks
    // alone ends with b equal to e and gives an empty string.
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.mid(b, e - b).toString();
}

bool validUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input. The decoder works lazily, so the conversion to QString below must happen before
    // hasError() is asked.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(d(bytes));
    return !d.hasError();
}

// GB18030 holds every character, so a value written into a GBK file is never lost.
QByteArray toGb18030(const QString& text) {
    if (text.isEmpty()) return {};
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    // When the converter is unavailable, or fails further down, the plain GBK conversion is used
    // instead.
    if (cd == reinterpret_cast<iconv_t>(-1)) return net::toGbk(text);
    QByteArray in = text.toUtf8();
    // A GB18030 character takes at most four bytes and a UTF-8 one at least one, so four times the
    // input always suffices.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return net::toGbk(text);
    // dstLeft is the unused room: a three-byte UTF-8 character gets a buffer of 28, and when 2
    // bytes are written 26 remain, so the result is cut to 2.
    out.truncate(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

QString writeError(const QString& path, const QString& reason) {
    return QStringLiteral("无法写入设置文件 %1：%2").arg(QDir::toNativeSeparators(path), cause::ofText(reason));
}

// Replaces `path` with `bytes` in one rename. On Unix the new copy is created
// owner-only (0600) before a byte of it is written.
QString replaceFile(const QString& path, const QByteArray& bytes) {
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(path);
    // The copy lies beside the target, because rename() replaces a file atomically only within one
    // file system.
    const QByteArray tmp = target + ".tmp";
    ::unlink(tmp.constData());  // a stray copy of an earlier failed write
    // O_EXCL makes the open fail if the name exists again after the unlink, so the bytes go only
    // into a file created here with this mode.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return writeError(path, QString::fromLocal8Bit(std::strerror(errno)));
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        // An interrupted call wrote nothing and is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is copied first, because close() and unlink() may overwrite errno.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.constData());
            return writeError(path, reason);
        }
        // write() may accept fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tmp.constData());
        return writeError(path, reason);
    }
    // The rename comes after the data is flushed and the file closed; until it succeeds, the old
    // settings stay whole under their name.
    if (::rename(tmp.constData(), target.constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tmp.constData());
        return writeError(path, reason);
    }
    return {};
#else
    // The program folder's access rules apply to a new file on Windows.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return writeError(path, f.errorString());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a short
    // write leaves the old file in place.
    if (f.write(bytes) != bytes.size() || !f.commit()) return writeError(path, f.errorString());
    return {};
#endif
}
} // namespace

// ---------------------------------------------------------------- AppPaths

QString AppPaths::programDir() { return programDirFor(QCoreApplication::applicationDirPath()); }

// VELMO_HOME wins, then the executable's own folder if it is writable and not part of an
// installation, and last the user's data folder.
QString AppPaths::programDirFor(const QString& exeDir) {
    const QString home = qEnvironmentVariable("VELMO_HOME");
    if (!home.isEmpty()) return QDir(home).absolutePath();
    // root may write into /usr/bin: an installed program never keeps its data there.
    if (installedShareDir(exeDir).isEmpty() && QFileInfo(exeDir).isWritable()) return exeDir;
    return userDataDir();
}

// Recognises an installation by its layout: /usr/bin counts if /usr/share/velmo is a folder. Empty
// text means "not installed" to both callers.
QString AppPaths::installedShareDir(const QString& exeDir) {
    const QDir bin(exeDir);
    if (bin.dirName() != QLatin1String("bin")) return {};
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/velmo")));
    return QFileInfo(share).isDir() ? share : QString();
}

// The installed share folder comes before VELMO_HOME here, the reverse of programDirFor: the
// variable moves an installed program's data but not its shipped files.
QString AppPaths::shippedDirFor(const QString& exeDir) {
    const QString share = installedShareDir(exeDir);
    if (!share.isEmpty()) return share;
    const QString home = qEnvironmentVariable("VELMO_HOME");
    return home.isEmpty() ? exeDir : QDir(home).absolutePath();
}

QString AppPaths::userDataDir() {
    // The application's name is the program's title (Chinese, spaces and all),
    // so AppDataLocation is built from the generic folder and the file's name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + programName();
}

QString AppPaths::databaseFile() { return programDir() + "/data/qlv.xqd"; }
QString AppPaths::manualFile() { return shippedDirFor(QCoreApplication::applicationDirPath()) + "/readme.htm"; }
QString AppPaths::iniFile() { return programDir() + '/' + programName() + ".INI"; }

void AppPaths::setProgramName(const QString& name) { programNameOverride() = name; }

// completeBaseName() drops only the last suffix, so "velmo.2.exe" gives "velmo.2".
QString AppPaths::programName() {
    if (!programNameOverride().isEmpty()) return programNameOverride();
    const QString exe = QCoreApplication::applicationFilePath();
    return exe.isEmpty() ? QStringLiteral("velmo") : QFileInfo(exe).completeBaseName();
}

// ----------------------------------------------------------------- IniFile

IniFile::IniFile(const QString& path) : path_(path) {
#ifdef Q_OS_WIN
    eol_ = "\r\n";
#else
    eol_ = "\n";
#endif
    QFile f(path);
    exists_ = f.exists();
    // A missing file is no error: error_ stays empty, so a later setValue can create it.
    if (!exists_) return;
    // An existing file that can't be read sets error_, which makes setValue and removeValue
    // refuse; otherwise they would replace its contents with the few lines known here.
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取设置文件 %1：%2").arg(QDir::toNativeSeparators(path), cause::ofText(f.errorString()));
        return;
    }
    QByteArray all = f.readAll();

    // Takes a line twice: raw as stored, for writing back, and text decoded, for parsing. The line
    // end is recorded in plain ASCII whatever the encoding.
    auto addLine = [this](QByteArray raw, QString text) {
        Line l;
        if (text.endsWith(u'\n')) text.chop(1);
        if (text.endsWith(u'\r')) text.chop(1);
        l.text = text;
        // CRLF is tested first, since such a line also ends in LF. The UTF-16 patterns contain
        // zero bytes and so need an explicit length.
        l.eol = raw.endsWith("\r\n") || raw.endsWith(QByteArray("\r\0\n\0", 4)) ? QByteArray("\r\n")
                : raw.endsWith('\n') || raw.endsWith(QByteArray("\n\0", 2))    ? QByteArray("\n")
                                                                                : QByteArray();
        l.raw = std::move(raw);
        parse(l);
        lines_.push_back(std::move(l));
    };

    if (all.startsWith(kUtf16LeBom)) {
        // Two bytes a unit: split the decoded text; re-encoding is exact.
        encoding_ = Encoding::Utf16LeBom;
        QStringDecoder d(QStringDecoder::Utf16LE);
        const QString text = d(all.mid(2));
        qsizetype start = 0;
        while (start < text.size()) {
            // Searching the bytes would go wrong here: U+010A is stored as 0A 01, which contains a
            // line-feed byte.
            qsizetype nl = text.indexOf(u'\n', start);
            const qsizetype end = nl < 0 ? text.size() : nl + 1;
            const QString piece = text.mid(start, end - start);
            QStringEncoder e(QStringEncoder::Utf16LE);
            QByteArray raw = e(piece);
            // The BOM was cut off before decoding and goes back into the first line's raw bytes,
            // so bytes() reproduces it.
            if (start == 0) raw.prepend(kUtf16LeBom);
            addLine(std::move(raw), piece);
            start = end;
        }
    } else {
        qsizetype bodyStart = 0;
        if (all.startsWith(kUtf8Bom)) {
            encoding_ = Encoding::Utf8Bom;
            bodyStart = kUtf8Bom.size();
        } else {
            // A file of ASCII alone passes as UTF-8, so Chinese text added to it later is written
            // as UTF-8. Only bytes that are invalid as UTF-8 are taken for GBK.
            encoding_ = validUtf8(all) ? Encoding::Utf8 : Encoding::Gbk;
        }
        // No byte of a UTF-8 or GBK character is a line feed: split the bytes
        // and keep each line's own.
        qsizetype start = 0;
        while (start < all.size()) {
            qsizetype nl = all.indexOf('\n', start);
            const qsizetype end = nl < 0 ? all.size() : nl + 1;
            QByteArray raw = all.mid(start, end - start);
            // The BOM is skipped for decoding only; left in the text, it would stand before "["
            // and hide a section header on the first line.
            const QByteArray body = start == 0 ? raw.mid(bodyStart) : raw;
            addLine(std::move(raw), encoding_ == Encoding::Gbk ? net::fromGbk(body) : QString::fromUtf8(body));
            start = end;
        }
    }
    // New lines take the first line end found in the file, in place of the platform's default set
    // above.
    for (const Line& l : lines_)
        if (!l.eol.isEmpty()) {
            eol_ = l.eol;
            break;
        }
}

// Used for loaded and newly made lines alike. Comments are sorted out before "=" is looked for, so
// ";a=b" is not a key.
void IniFile::parse(Line& l) {
    const QString t = trimBlanks(l.text);
    if (t.isEmpty() || t.startsWith(u';')) return;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        l.kind = Kind::Section;
        // Without a closing bracket the rest of the line is the name; "[ a ]" gives "a".
        l.name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
        return;
    }
    // Only the first "=" separates, so "a=b=c" is key a with value "b=c".
    const qsizetype eq = l.text.indexOf(u'=');
    if (eq < 0) return;
    const QString name = trimBlanks(QStringView(l.text).left(eq));
    if (name.isEmpty()) return;
    l.kind = Kind::Key;
    l.name = name;
    l.value = trimBlanks(QStringView(l.text).mid(eq + 1));
    // Index in the untrimmed text where the value begins, used by setValue to keep what precedes
    // it: "Input =  abc" gives 9. For an empty value it is the length of the text.
    qsizetype vs = eq + 1;
    while (vs < l.text.size() && isBlank(l.text[vs])) ++vs;
    l.valueStart = vs;
}

// Returns a line index, or -1. The first section of that name is used; a later one with the same
// name is not searched.
int IniFile::findSection(const QString& section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && lines_[i].name.compare(section, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
        // Stopping at the next header keeps a key of the same name in another section from being
        // found.
        if (lines_[i].kind == Kind::Section) break;
        if (lines_[i].kind == Kind::Key && lines_[i].name.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int s = findSection(section);
    if (s < 0) return std::nullopt;
    const int k = findKey(s, key);
    if (k < 0) return std::nullopt;
    return lines_[static_cast<size_t>(k)].value;
}

QByteArray IniFile::encode(const QString& text) const {
    switch (encoding_) {
    case Encoding::Gbk:
        return toGb18030(text);
    case Encoding::Utf16LeBom: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        return e(text);
    }
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    return text.toUtf8();
}

QByteArray IniFile::bytes() const {
    QByteArray out;
    for (const Line& l : lines_) out += l.raw;
    return out;
}

QString IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    if (!error_.isEmpty()) return error_;
    // A line break would split the value into further lines, which the next load could read as
    // keys or sections.
    if (value.contains(u'\n') || value.contains(u'\r'))
        return writeError(path_, QStringLiteral("%1 的值不能含有换行").arg(key));
    // The line end must be in the file's encoding too: in UTF-16 a line feed takes two bytes.
    const QByteArray eol = encode(QString::fromLatin1(eol_));

    // Fills text, raw and the parsed fields together, so a new line can be found and written like
    // a loaded one.
    auto makeLine = [this](const QString& text, const QByteArray& lineEnd) {
        Line l;
        l.text = text;
        l.eol = lineEnd;
        l.raw = encode(text) + encode(QString::fromLatin1(lineEnd));
        parse(l);
        return l;
    };
    // A last line without a line end gets one before a line follows it.
    auto endLastLine = [this, &eol]() {
        if (!lines_.empty() && lines_.back().eol.isEmpty()) {
            lines_.back().eol = eol_;
            lines_.back().raw += eol;
        }
    };

    const int s = findSection(section);
    if (s >= 0) {
        const int k = findKey(s, key);
        if (k >= 0) {
            Line& l = lines_[static_cast<size_t>(k)];
            // An unchanged value leaves the file untouched.
            if (l.value == value) return {};
            // Keep the name and the spacing around "=" as they were typed.
            // (A key line is never the first line, which holds the BOM: a section comes before it.)
            l = makeLine(l.text.left(l.valueStart) + value, l.eol);
        } else {
            // After the section's last key, so comments heading the next section stay with it.
            size_t at = static_cast<size_t>(s) + 1;
            // With the header at 0, a key at 1, a blank at 2 and the next section at 3, the new
            // key goes in at 2. A section without keys gets it right below its header.
            for (size_t i = at; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
                if (lines_[i].kind == Kind::Key) at = i + 1;
            if (at == lines_.size()) endLastLine();
            lines_.insert(lines_.begin() + static_cast<qsizetype>(at), makeLine(key + u'=' + value, eol_));
        }
    } else {
        endLastLine();
        // Sets a blank line before the new section unless one is already there.
        if (!lines_.empty() && !trimBlanks(lines_.back().text).isEmpty()) lines_.push_back(makeLine(QString(), eol_));
        Line header = makeLine(u'[' + section + u']', eol_);
        if (lines_.empty() && encoding_ == Encoding::Utf8Bom) header.raw.prepend(kUtf8Bom);
        // A UTF-16 file of nothing but its BOM yields no lines, so the new header has to carry the
        // BOM.
        if (lines_.empty() && encoding_ == Encoding::Utf16LeBom) header.raw.prepend(kUtf16LeBom);
        lines_.push_back(std::move(header));
        lines_.push_back(makeLine(key + u'=' + value, eol_));
    }
    const QString err = replaceFile(path_, bytes());
    if (err.isEmpty()) exists_ = true;
    return err;
}

QString IniFile::removeValue(const QString& section, const QString& key) {
    if (!error_.isEmpty()) return error_;
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    // A key that is not there counts as removed, and nothing is written.
    if (k < 0) return {};
    lines_.erase(lines_.begin() + k);
    return replaceFile(path_, bytes());
}

// ------------------------------------------------------------- AppSettings

QString AppSettings::defaultSmsUrl() { return QStringLiteral("http://sms.velmo-gateway.cn/smsgbk.aspx"); }
// The password the shipped database file is keyed with; deployments set their own.
QString AppSettings::defaultDatabasePassword() { return QStringLiteral("mq52xv83kdpa"); }

QString AppSettings::defaultBackupDir() {
#ifdef Q_OS_WIN
    return QStringLiteral("D:\\qvbak");
#else
    return QDir::homePath() + "/qvbak";
#endif
}

// def applies when the section or key is missing or the file can't be read. A key present with an
// empty value gives empty text, not def.
QString AppSettings::read(const QString& key, const QString& def) {
    return IniFile(AppPaths::iniFile()).value(kSection, key).value_or(def);
}

// Loads the file anew before changing it, so lines edited since the last read are kept.
QString AppSettings::write(const QString& key, const QString& value) {
    return IniFile(AppPaths::iniFile()).setValue(kSection, key, value);
}

QString AppSettings::prepareAtStart() {
    const IniFile ini(AppPaths::iniFile());
    // A missing file passes; only one that exists but can't be read is reported.
    if (!ini.errorText().isEmpty()) return ini.errorText();
#ifdef Q_OS_UNIX
    // The database password is nobody else's to read.
    if (ini.contains(kSection, QStringLiteral("DbPassword")) || ini.contains(kSection, QStringLiteral("DbPasswordNew"))) {
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions p = QFile::permissions(ini.path());
        // Acts only if group or others hold some right: 0644 and 0755 both become 0600, while 0700
        // stays as it is.
        if (p & others) QFile::setPermissions(ini.path(), p & ~others & ~(QFile::ExeOwner | QFile::ExeUser));
    }
#endif
    return {};
}

QString AppSettings::inputMethod() { return read("Input", QString()); }
QString AppSettings::setInputMethod(const QString& name) { return write("Input", name); }
QString AppSettings::smsSignature() { return read("sign", QStringLiteral("Velmo软件")); }
QString AppSettings::setSmsSignature(const QString& sign) { return write("sign", sign); }
QString AppSettings::smsUrl() { return read("url", defaultSmsUrl()); }
QString AppSettings::databasePassword() { return read("DbPassword", defaultDatabasePassword()); }
// Asks for the key itself, since databasePassword() returns the default when it is missing and so
// can't tell the two cases apart.
bool AppSettings::hasDatabasePassword() {
    return IniFile(AppPaths::iniFile()).contains(kSection, QStringLiteral("DbPassword"));
}
QString AppSettings::setDatabasePassword(const QString& pw) { return write("DbPassword", pw); }
QString AppSettings::pendingDatabasePassword() { return read("DbPasswordNew", QString()); }
// Empty text removes the key instead of storing an empty value, and pendingDatabasePassword() then
// returns empty text, meaning none is pending.
QString AppSettings::setPendingDatabasePassword(const QString& pw) {
    if (pw.isEmpty()) return IniFile(AppPaths::iniFile()).removeValue(kSection, QStringLiteral("DbPasswordNew"));
    return write("DbPasswordNew", pw);
}
// A missing or blank name falls back to host and program folder, such as "pc1:/opt/velmo", which
// tells apart two program folders on one machine.
QString AppSettings::deskName() {
    const QString named = read("Desk", QString()).trimmed();
    if (!named.isEmpty()) return named;
    return QSysInfo::machineHostName() + u':' + QDir::toNativeSeparators(AppPaths::programDir());
}
QString AppSettings::backupDir() { return read("BackupDir", defaultBackupDir()); }
QString AppSettings::setBackupDir(const QString& dir) { return write("BackupDir", dir); }
// A missing or malformed entry gives an invalid date. The format must stay the same as in
// setFileCheckedOn.
QDate AppSettings::fileCheckedOn() {
    return QDate::fromString(read("FileChecked", QString()), QStringLiteral("yyyy-MM-dd"));
}
QString AppSettings::setFileCheckedOn(const QDate& day) {
    return write("FileChecked", day.toString(QStringLiteral("yyyy-MM-dd")));
}
QString AppSettings::slipPrinter() { return read("SlipPrinter", QString()); }
QString AppSettings::setSlipPrinter(const QString& name) { return write("SlipPrinter", name); }
QString AppSettings::reportPrinter() { return read("ReportPrinter", QString()); }
QString AppSettings::setReportPrinter(const QString& name) { return write("ReportPrinter", name); }
// Only the exact text "1" means on; a missing key or "true" means off.
bool AppSettings::directPrint() { return read("DirectPrint", QString()) == QLatin1String("1"); }
QString AppSettings::setDirectPrint(bool on) { return write("DirectPrint", on ? QStringLiteral("1") : QStringLiteral("0")); }

namespace {
const QString kServerBackend = QStringLiteral("postgresql");
const QString kFileBackend = QStringLiteral("file");

// A port as the settings file may give it: empty (the client's default) or 1..65535.
std::optional<int> portOf(const QString& text) {
    // Zero is a value here and stands for the default port, so the optional is set; nullopt is
    // kept for bad input such as "abc" or "70000".
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535) return std::nullopt;
    return port;
}
} // namespace

bool AppSettings::databaseOnServer() {
    return read("Db", QString()).trimmed().compare(kServerBackend, Qt::CaseInsensitive) == 0;
}

// Meant to be asked before the database is opened; empty text means the choice can be used. The
// server's keys are checked only when the server is chosen.
QString AppSettings::databaseChoiceError() {
    const QString ini = QFileInfo(AppPaths::iniFile()).fileName();
    const QString db = read("Db", QString()).trimmed();
    // A mistyped value such as "postgres" must be caught here, because databaseOnServer() answers
    // false for it, just as it does for "file".
    if (!db.isEmpty() && db.compare(kServerBackend, Qt::CaseInsensitive) != 0 &&
        db.compare(kFileBackend, Qt::CaseInsensitive) != 0)
        return QStringLiteral("设置文件 %1 中的 Db=%2 无法识别：Db 只能是 postgresql（数据库服务器）或 file（本机数据库文件），"
                              "不写即为本机数据库文件。为免误用一个新的空数据库，程序没有启动。")
            .arg(ini, db);
    if (!databaseOnServer()) return {};
    if (read("PgHost", QString()).trimmed().isEmpty())
        return QStringLiteral("设置文件 %1 中 Db=postgresql，但没有填写数据库服务器地址 PgHost，程序没有启动。").arg(ini);
    const QString port = read("PgPort", QString()).trimmed();
    // Tests whether a port was parsed, not its number, so an empty PgPort passes.
    if (!portOf(port))
        return QStringLiteral("设置文件 %1 中的 PgPort=%2 不是端口号（1 到 65535 之间的整数），程序没有启动。").arg(ini, port);
    return {};
}

db::ServerParams AppSettings::serverParams() {
    db::ServerParams p;
    p.host = read("PgHost", QString()).trimmed();
    // A malformed port silently becomes 0, the default; databaseChoiceError() is where it gets
    // reported.
    p.port = portOf(read("PgPort", QString()).trimmed()).value_or(0);
    p.database = read("PgDatabase", QStringLiteral("velmo"));
    p.user = read("PgUser", QString());
    p.sslMode = read("PgSslMode", QString());
    // The server's password is read from the same DbPassword key as the file's.
    p.password = databasePassword();
    return p;
}

// Db is written last, so a failure part way leaves the choice of database as it was. Port 0 is
// stored as empty text, which portOf turns back into 0. The password in p is not saved here;
// setDatabasePassword does that.
QString AppSettings::setServerDatabase(const db::ServerParams& p) {
    const std::pair<const char*, QString> keys[] = {
        {"PgHost", p.host}, {"PgPort", p.port > 0 ? QString::number(p.port) : QString()},
        {"PgDatabase", p.database}, {"PgUser", p.user}, {"PgSslMode", p.sslMode}};
    for (const auto& [k, v] : keys)
        if (QString err = write(QString::fromLatin1(k), v); !err.isEmpty()) return err;
    return write("Db", QStringLiteral("postgresql"));
}

} // namespace velmo::data
