#include "data/settings.h"
#include "platform/net/gbk.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <sys/stat.h>

using namespace velmo;
using namespace velmo::test;
using data::IniFile;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// A hand-edited settings file: the values the settings library used to split,
// cut or mangle, names in other cases, comments and a second section.
const QString kHandEdited = QStringLiteral(
    "; settings of the front desk\n"
    "[QELVO]\n"
    "DbPassword=ab,cd\n"
    "sign = Velmo软件,欢迎  \n"
    "url=http://h/x.aspx?a=1&b=2\n"
    "Input=x;y#z\n"
    "quote=a'b\"c\n"
    "after=still here\n"
    "pw2=\"in quotes\"\n"
    "  ; indented comment=not a key\n"
    "wide=　全角　\n"
    "empty=\n"
    "sign=a second sign line is not read\n"
    "[other]\n"
    "sign=other section\n");

struct Expected {
    const char* section;
    const char* key;
    std::optional<QString> value;
};
const std::vector<Expected> kExpected = {
    {"qelvo", "DbPassword", QStringLiteral("ab,cd")},
    {"Qelvo", "dbpassword", QStringLiteral("ab,cd")},
    {"qelvo", "SIGN", QStringLiteral("Velmo软件,欢迎")},
    {"qelvo", "url", QStringLiteral("http://h/x.aspx?a=1&b=2")},
    {"qelvo", "Input", QStringLiteral("x;y#z")},
    {"qelvo", "quote", QStringLiteral("a'b\"c")},
    {"qelvo", "after", QStringLiteral("still here")},
    {"qelvo", "pw2", QStringLiteral("\"in quotes\"")},
    {"qelvo", "; indented comment", std::nullopt},
    {"qelvo", "wide", QStringLiteral("　全角　")},  // only spaces and tabs are trimmed
    {"qelvo", "empty", QString()},
    {"qelvo", "missing", std::nullopt},
    {"other", "sign", QStringLiteral("other section")},
    {"nosuch", "sign", std::nullopt},
};

struct Form {
    const char* name;
    IniFile::Encoding encoding;
    bool crlf;
};

class IniRead : public ::testing::TestWithParam<Form> {};

TEST_P(IniRead, HandEditedValuesReadBackExactly) {
    TempHome home;
    const Form form = GetParam();
    QString text = kHandEdited;
    if (form.crlf) text.replace("\n", "\r\n");
    QByteArray bytes;
    switch (form.encoding) {
    case IniFile::Encoding::Utf8: bytes = text.toUtf8(); break;
    case IniFile::Encoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + text.toUtf8(); break;
    case IniFile::Encoding::Gbk: bytes = net::toGbk(text); break;
    case IniFile::Encoding::Utf16LeBom: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        bytes = "\xFF\xFE" + QByteArray(e(text));
        break;
    }
    }
    const QString path = home.file("velmo.INI");
    writeAll(path, bytes);

    const IniFile ini(path);
    EXPECT_TRUE(ini.errorText().isEmpty());
    EXPECT_EQ(ini.encoding(), form.encoding);
    for (const Expected& e : kExpected)
        EXPECT_EQ(ini.value(e.section, e.key), e.value) << e.section << "/" << e.key;
    // Nothing changed, nothing lost: the bytes come back as they were.
    EXPECT_EQ(ini.bytes(), bytes);

    // A write in any encoding changes only its line and stays readable.
    IniFile w(path);
    ASSERT_EQ(w.setValue("qelvo", "input", QStringLiteral("搜狗拼音")), QString());
    const IniFile again(path);
    EXPECT_EQ(again.encoding(), form.encoding);
    EXPECT_EQ(again.value("qelvo", "Input"), QStringLiteral("搜狗拼音"));
    for (const Expected& e : kExpected)
        if (QByteArray(e.key) != "Input") {
            EXPECT_EQ(again.value(e.section, e.key), e.value) << e.key;
        }
}

INSTANTIATE_TEST_SUITE_P(Encodings, IniRead,
                         ::testing::Values(Form{"Utf8", IniFile::Encoding::Utf8, false},
                                           Form{"Utf8Crlf", IniFile::Encoding::Utf8, true},
                                           Form{"Utf8Bom", IniFile::Encoding::Utf8Bom, true},
                                           Form{"Gbk", IniFile::Encoding::Gbk, true},
                                           Form{"GbkLf", IniFile::Encoding::Gbk, false},
                                           Form{"Utf16LeBom", IniFile::Encoding::Utf16LeBom, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniWrite, ChangesOnlyItsOwnLineAndKeepsComments) {
    TempHome home;
    const QString path = home.file("velmo.INI");
    writeAll(path, "\xEF\xBB\xBF; club desk\r\n"
                   "[qelvo]\r\n"
                   "Sign = old  \r\n"
                   "DbPassword=ab,cd\r\n"
                   "; next: the printer\r\n"
                   "\r\n"
                   "[printer]\r\n"
                   "name=58mm");  // no line end on the last line

    IniFile ini(path);
    ASSERT_EQ(ini.setValue("QELVO", "sign", QStringLiteral("Velmo软件,欢迎")), QString());
    // The name and the spacing as typed; "," stays a plain character.
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF; club desk\r\n"
                                        "[qelvo]\r\n"
                                        "Sign = Velmo软件,欢迎\r\n"
                                        "DbPassword=ab,cd\r\n"
                                        "; next: the printer\r\n"
                                        "\r\n"
                                        "[printer]\r\n"
                                        "name=58mm"));

    // A new key goes after the section's last key, ahead of the next section's comment.
    ASSERT_EQ(ini.setValue("qelvo", "Input", "x;y"), QString());
    // A key of a section at the end of a file without a last line end.
    ASSERT_EQ(ini.setValue("printer", "copies", "2"), QString());
    // A new section at the end.
    ASSERT_EQ(IniFile(path).setValue("sms", "url", "http://a/b?c=d"), QString());
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF; club desk\r\n"
                                        "[qelvo]\r\n"
                                        "Sign = Velmo软件,欢迎\r\n"
                                        "DbPassword=ab,cd\r\n"
                                        "Input=x;y\r\n"
                                        "; next: the printer\r\n"
                                        "\r\n"
                                        "[printer]\r\n"
                                        "name=58mm\r\n"
                                        "copies=2\r\n"
                                        "\r\n"
                                        "[sms]\r\n"
                                        "url=http://a/b?c=d\r\n"));

    // A line break would make two lines of one value.
    EXPECT_FALSE(IniFile(path).setValue("qelvo", "sign", "a\nevil=1").isEmpty());
    EXPECT_EQ(IniFile(path).value("qelvo", "evil"), std::nullopt);
    EXPECT_EQ(IniFile(path).value("qelvo", "sign"), QStringLiteral("Velmo软件,欢迎"));
}

TEST(IniWrite, GbkFileStaysGbkByteForByte) {
    TempHome home;
    const QString path = home.file("velmo.INI");
    const QByteArray head = net::toGbk(QStringLiteral("; 前台设置\r\n[qelvo]\r\n"));
    const QByteArray tail = net::toGbk(QStringLiteral("url=http://网关/smsgbk.aspx\r\n"));
    writeAll(path, head + net::toGbk(QStringLiteral("sign=旧签名\r\n")) + tail);

    ASSERT_EQ(IniFile(path).setValue("qelvo", "sign", QStringLiteral("健身房,欢迎")), QString());
    EXPECT_EQ(readAll(path), head + net::toGbk(QStringLiteral("sign=健身房,欢迎\r\n")) + tail);

    // A character GBK lacks is kept too (the file's GB18030 superset holds it).
    ASSERT_EQ(IniFile(path).setValue("qelvo", "sign", QStringLiteral("健身😀")), QString());
    const IniFile ini(path);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Gbk);
    EXPECT_EQ(ini.value("qelvo", "sign"), QStringLiteral("健身😀"));
    EXPECT_EQ(ini.value("qelvo", "url"), QStringLiteral("http://网关/smsgbk.aspx"));
}

TEST(IniWrite, FileIsOwnerOnlyFromItsCreation) {
    TempHome home;
    const QString path = home.file("velmo.INI");
    const mode_t old = ::umask(0);  // whatever the desk's umask, nobody else reads it
    writeAll(path + ".tmp", "stray copy of an earlier failed write");
    ::chmod(QFile::encodeName(path + ".tmp").constData(), 0666);
    const QString err = IniFile(path).setValue("qelvo", "DbPassword", "s3cret");
    ::umask(old);
    ASSERT_EQ(err, QString());
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    EXPECT_EQ(readAll(path), QByteArray("[qelvo]\nDbPassword=s3cret\n"));

    // Rewriting a file others could read leaves it owner-only as well.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_EQ(IniFile(path).setValue("qelvo", "sign", "x"), QString());
    EXPECT_EQ(modeOf(path), 0600u);

    // A folder that cannot be written: the error says so, the file stays.
    if (geteuid() != 0) {
        ::chmod(QFile::encodeName(home.path()).constData(), 0500);
        EXPECT_TRUE(IniFile(path).setValue("qelvo", "sign", "y").startsWith(QStringLiteral("无法写入设置文件")));
        ::chmod(QFile::encodeName(home.path()).constData(), 0700);
        EXPECT_EQ(IniFile(path).value("qelvo", "sign"), QStringLiteral("x"));
    }
}

TEST(AppSettingsFile, StartUpMakesAPasswordFileOwnerOnlyAndReportsAnUnreadableOne) {
    TempHome home;
    const QString path = data::AppPaths::iniFile();

    // Absent key: the default password; present but empty: empty, not the default.
    EXPECT_FALSE(data::AppSettings::hasDatabasePassword());
    EXPECT_EQ(data::AppSettings::databasePassword(), data::AppSettings::defaultDatabasePassword());
    writeAll(path, "[qelvo]\nInput=pinyin\n");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(data::AppSettings::prepareAtStart(), QString());
    EXPECT_EQ(modeOf(path), 0644u);  // no secret in it: left as the club set it

    writeAll(path, "[qelvo]\nDbPassword= \n");
    ::chmod(QFile::encodeName(path).constData(), 0664);
    EXPECT_TRUE(data::AppSettings::hasDatabasePassword());
    EXPECT_EQ(data::AppSettings::databasePassword(), QString());
    EXPECT_EQ(data::AppSettings::prepareAtStart(), QString());
    EXPECT_EQ(modeOf(path), 0600u);

    // A settings file that cannot be read (here a folder in its place, so
    // that it fails for root too) is a start-up failure, not the defaults.
    QFile::remove(path);
    QDir().mkpath(path);
    const QString err = data::AppSettings::prepareAtStart();
    EXPECT_TRUE(err.startsWith(QStringLiteral("无法读取设置文件 "))) << err.toStdString();
    EXPECT_TRUE(err.contains("velmo.INI"));
}

} // namespace
