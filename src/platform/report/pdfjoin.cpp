/*
 * Merges PDF files held in memory by copying their objects under new numbers and giving them one
 * catalogue, page tree and cross-reference table. Each input is first indexed into a Part, which
 * records where its objects lie and which are pages. Only when every input has parsed does writing
 * begin, front to back. A running byte position supplies the offsets that the closing table lists.
 */
#include "platform/report/pdfjoin.h"

#include <QIODevice>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <map>
#include <optional>

namespace velmo::report {

namespace {

struct Part {
    // Not owned: the caller's byte array must outlive the Part.
    const QByteArray* bytes = nullptr;
    std::map<int, std::pair<qsizetype, qsizetype>> objects;   // number -> [start, end)
    int size = 0;          // the trailer's /Size
    int info = 0, root = 0, pages = 0;
    QList<int> kids;       // the page objects, in order
};

QByteArray objectBytes(const Part& p, int n) {
    const auto it = p.objects.find(n);
    if (it == p.objects.end()) return {};
    return p.bytes->mid(it->second.first, it->second.second - it->second.first);
}

// The dictionary part of an object (up to its stream, if any), as Latin-1 text.
QString dictionaryOf(const QByteArray& object) {
    // Stream data may be binary, so text searches and rewriting stop before it.
    const qsizetype s = object.indexOf("stream\n");
    return QString::fromLatin1(s < 0 ? object : object.left(s));
}

std::optional<Part> parse(const QByteArray& bytes) {
    Part p;
    p.bytes = &bytes;
    const qsizetype sx = bytes.lastIndexOf("startxref");
    if (sx < 0) return std::nullopt;
    bool ok = false;
    // The 9 skips the keyword itself: from "startxref\n1234\n%%EOF" the first trimmed line left is
    // 1234.
    const qsizetype xref = bytes.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !bytes.mid(xref, 4).startsWith("xref")) return std::nullopt;
    const qsizetype trailer = bytes.indexOf("trailer", xref);
    if (trailer < 0) return std::nullopt;
    const QString table = QString::fromLatin1(bytes.mid(xref, trailer - xref));
    static const QRegularExpression section(R"(xref\s+0\s+(\d+))");
    static const QRegularExpression entry(R"((\d{10}) (\d{5}) ([nf]))");
    if (!section.match(table).hasMatch()) return std::nullopt;
    std::vector<std::pair<qsizetype, int>> starts;
    // An entry's place in the table is its object number, so free entries must be counted too;
    // this holds because the section starts at 0.
    int n = 0;
    for (auto it = entry.globalMatch(table, table.indexOf(u'\n')); it.hasNext(); ++n) {
        const auto m = it.next();
        if (m.captured(3) == u"n") starts.emplace_back(m.captured(1).toLongLong(), n);
    }
    // The table gives only starts, so each object is taken to end where the next one in the file
    // begins, the last at the table. With starts 15 and 300 and the table at 900, the spans are
    // [15, 300) and [300, 900).
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].first : xref;
        p.objects[starts[i].second] = {starts[i].first, end};
    }
    const QString tail = QString::fromLatin1(bytes.mid(trailer, sx - trailer));
    static const QRegularExpression size(R"(/Size\s+(\d+))"), info(R"(/Info\s+(\d+) 0 R)"),
        root(R"(/Root\s+(\d+) 0 R)"), pages(R"(/Pages\s+(\d+) 0 R)"), kids(R"(/Kids\s*\[([^\]]*)\])"),
        ref(R"((\d+) 0 R)");
    // A failed match captures nothing and converts to 0, which the check below rejects for all but
    // /Info; that one may be absent.
    p.size = size.match(tail).captured(1).toInt();
    p.info = info.match(tail).captured(1).toInt();
    p.root = root.match(tail).captured(1).toInt();
    p.pages = pages.match(dictionaryOf(objectBytes(p, p.root))).captured(1).toInt();
    const QString tree = dictionaryOf(objectBytes(p, p.pages));
    if (p.size <= 0 || p.root <= 0 || p.pages <= 0 || !tree.contains(QLatin1String("/Type /Pages"))) return std::nullopt;
    for (auto it = ref.globalMatch(kids.match(tree).captured(1)); it.hasNext();) p.kids << it.next().captured(1).toInt();
    // One flat page tree, every page an object of this part.
    if (p.kids.isEmpty()) return std::nullopt;
    for (int k : p.kids)
        if (!dictionaryOf(objectBytes(p, k)).contains(QLatin1String("/Type /Page"))) return std::nullopt;
    return p;
}

} // namespace

bool joinPdfParts(const std::vector<QByteArray>& parts, QIODevice& device) {
    if (parts.empty()) return false;
    std::vector<Part> parsed;
    for (const QByteArray& b : parts) {
        auto p = parse(b);
        if (!p) return false;
        parsed.push_back(std::move(*p));
    }
    // A single part needs no renumbering and goes out byte for byte.
    if (parsed.size() == 1) return device.write(parts.front()) == parts.front().size();

    // Written as it is made, so the joined file is never held whole.
    qsizetype at = 0;
    bool ok = true;
    auto writeOut = [&](const QByteArray& bytes) {
        // After one failed write the rest are skipped, and the result stays false.
        ok = ok && device.write(bytes) == bytes.size();
        at += bytes.size();
    };
    // New numbers: 1 information, 2 catalogue, 3 page tree, then each part's
    // objects after the ones before it.
    writeOut(QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    std::map<int, qsizetype> offsets;
    auto put = [&](int number, const QByteArray& body) {
        // The offset must be noted before the object is written, as the table points at its first
        // byte.
        offsets[number] = at;
        writeOut(QByteArray::number(number) + " 0 obj\n" + body);
        if (!body.endsWith('\n')) writeOut("\n");
    };
    {
        QByteArray info = objectBytes(parsed.front(), parsed.front().info);
        const qsizetype at = info.indexOf("obj");
        put(1, at < 0 ? QByteArray("<<\n>>\nendobj\n") : info.mid(at + 3).trimmed() + "\n");
    }
    put(2, "<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n");

    static const QRegularExpression ref(R"((\d+) 0 R)"), tag(R"(/[A-Z]([A-Z]{5})\+)"), header(R"(^\s*\d+ 0 obj)");
    QByteArray kids;
    int count = 0;
    // Object n of a part becomes base + n, and base then grows by that part's /Size, so numbers
    // can't collide. With a first /Size of 10, its objects 1 to 9 become 4 to 12 and the second
    // part's object 1 becomes 14.
    int base = 3;
    for (size_t k = 0; k < parsed.size(); ++k) {
        const Part& p = parsed[k];
        // Pages name their parent tree, so references to a part's own tree must lead to the shared
        // one, number 3.
        auto renumber = [&](int n) { return n == p.pages ? 3 : base + n; };
        // Font subsets of different parts are different fonts: their names
        // must differ too.
        const QString partTag(QChar(u'A' + int(k % 26)));
        for (const auto& [n, span] : p.objects) {
            if (n == p.info || n == p.root || n == p.pages) continue;
            const QByteArray object = p.bytes->mid(span.first, span.second - span.first);
            const qsizetype s = object.indexOf("stream\n");
            QString dict = QString::fromLatin1(s < 0 ? object : object.left(s));
            // put() writes a header with the new number, so the old one has to go.
            dict.remove(header);
            QString rewritten;
            qsizetype last = 0;
            for (auto it = ref.globalMatch(dict); it.hasNext();) {
                const auto m = it.next();
                rewritten += QStringView(dict).mid(last, m.capturedStart() - last);
                rewritten += QString::number(renumber(m.captured(1).toInt())) + QStringLiteral(" 0 R");
                last = m.capturedEnd();
            }
            rewritten += QStringView(dict).mid(last);
            // Only the tag's first letter changes: in the second part /ABCDEF+ becomes /BBCDEF+.
            rewritten.replace(tag, QStringLiteral("/") + partTag + QStringLiteral("\\1+"));
            QByteArray body = rewritten.toLatin1();
            if (s >= 0) body += object.mid(s);
            put(base + n, body.startsWith('\n') ? body.mid(1) : body);
        }
        for (int kid : p.kids) kids += QByteArray::number(base + kid) + " 0 R\n";
        count += int(p.kids.size());
        base += p.size;
    }
    put(3, "<<\n/Type /Pages\n/Kids\n[\n" + kids + "]\n/Count " + QByteArray::number(count) +
               "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n");

    const qsizetype xref = at;
    const int size = base;
    QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n";
    table += "0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        const auto it = offsets.find(n);
        // Numbers left unused, such as those of the dropped catalogues and page trees, are listed
        // as free so that the table stays one unbroken run. Each entry must be exactly 20 bytes,
        // hence the zero padding and the space before the line end.
        if (it == offsets.end()) table += "0000000000 65535 f \n";
        else table += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    writeOut(table);
    return ok;
}

} // namespace velmo::report
