#include "workbooks/zip_directory.h"

#include "saves/file_limits.h"
#include "saves/little_endian.h"
#include "workbooks/refusals.h"

#include <QByteArrayView>

#include <algorithm>
#include <tuple>

namespace qm::zip {

namespace {

using sheet::detail::refuse;

constexpr qsizetype kEndRecord = 22;
constexpr qsizetype kZip64Locator = 20;
constexpr quint64 kZip64EndRecord = 56;
constexpr quint64 kRecordHeader = 46;
constexpr quint64 kLocalHeader = 30; // before its name and extra field

quint64 little64(QByteArrayView bytes, qsizetype at) {
    return quint64(little32(bytes, at)) | quint64(little32(bytes, at + 4)) << 32;
}

// An entry as the messages name it.
QString entryName(const QString& name) {
    return QStringLiteral("条目") + sheet::detail::quoted(name);
}

// What the end records say of the directory: where it starts, its size and its count of records, and
// the record that says so, where it stands and how the messages name it.
struct EndRecords {
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
    quint64 recordAt = 0;
    QString record;     // "第 6693 字节处的中央目录结尾记录"
    QString recordKind; // "结尾记录"
    QByteArray comment;
};

// The end record, the last standing whole within a comment's reach of the file's end, and the zip64 end
// record a locator just before it points at; nothing, `fault` set, where they do not hold together.
std::optional<EndRecords> endRecords(const QByteArray& bytes, QString* fault) {
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - kEndRecord - 0xFFFF);
    const qsizetype found = bytes.size() < kEndRecord ? -1
                                                      : QByteArrayView(bytes).sliced(from, bytes.size() - kEndRecord + 4 - from)
                                                            .lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (found < 0)
        return refuse(fault, QStringLiteral("找不到中央目录的结尾记录，文件可能不完整"));
    const qsizetype end = from + found;
    EndRecords r;
    r.record = QStringLiteral("第 %1 字节处的中央目录结尾记录").arg(end);
    r.recordKind = QStringLiteral("结尾记录");
    r.recordAt = quint64(end);
    const qsizetype commentLength = little16(bytes, end + 20);
    if (end + kEndRecord + commentLength <= bytes.size())
        r.comment = bytes.mid(end + kEndRecord, commentLength);
    quint64 disk, directoryDisk, countOnDisk;
    const qsizetype locator = end - kZip64Locator;
    if (locator >= 0 && little32(bytes, locator) == 0x07064B50) {
        const QString named = QStringLiteral("第 %1 字节处的 zip64 结尾记录定位符").arg(locator);
        const quint64 zip64 = little64(bytes, locator + 8);
        // The disk that holds the zip64 end record, and the count of disks.
        if (little32(bytes, locator + 4) != 0 || little32(bytes, locator + 16) != 1)
            return refuse(fault, named + QStringLiteral("表明文件是分卷压缩包的一部分"));
        if (zip64 >= quint64(bytes.size()))
            return refuse(fault, named + QStringLiteral("所指的第 %1 字节超出文件范围").arg(zip64));
        if (zip64 + kZip64EndRecord > quint64(locator) || little32(bytes, qsizetype(zip64)) != 0x06064B50)
            return refuse(fault, named + QStringLiteral("所指的第 %1 字节处不是 zip64 结尾记录").arg(zip64));
        const qsizetype at = qsizetype(zip64);
        r.record = QStringLiteral("第 %1 字节处的 zip64 结尾记录").arg(at);
        r.recordKind = QStringLiteral(" zip64 结尾记录"); // apart from the Chinese before it by a space
        r.recordAt = zip64;
        disk = little32(bytes, at + 16);
        directoryDisk = little32(bytes, at + 20);
        countOnDisk = little64(bytes, at + 24);
        r.count = little64(bytes, at + 32);
        r.size = little64(bytes, at + 40);
        r.offset = little64(bytes, at + 48);
    } else {
        disk = little16(bytes, end + 4);
        directoryDisk = little16(bytes, end + 6);
        countOnDisk = little16(bytes, end + 8);
        r.count = little16(bytes, end + 10);
        r.size = little32(bytes, end + 12);
        r.offset = little32(bytes, end + 16);
        // A field at its largest value gives its value in a zip64 end record, which no locator points at.
        if (disk == 0xFFFF || directoryDisk == 0xFFFF || countOnDisk == 0xFFFF || r.count == 0xFFFF || r.size == kMarked ||
            r.offset == kMarked)
            return refuse(fault, r.record + QStringLiteral("所指的 zip64 结尾记录不存在或已损坏"));
    }
    if (disk != 0 || directoryDisk != 0)
        return refuse(fault, r.record + QStringLiteral("表明文件是分卷压缩包的一部分"));
    if (countOnDisk != r.count)
        return refuse(fault, r.record + QStringLiteral("中的两个条目数不一致"));
    return r;
}

// Why the directory the end records give does not hold together with them, naming the record and the
// field that is wrong: it must start where they say (an .xlsx starts with its first entry, so no bytes
// stand before the archive), hold as many records as they say, and end where the record giving it stands.
std::optional<QString> apartFromEndRecords(const QByteArray& bytes, const EndRecords& end) {
    const auto [offset, size, count] = std::tuple(end.offset, end.size, end.count);
    if (offset > end.recordAt || size > end.recordAt - offset)
        return QStringLiteral("中央目录（第 %1 字节起，%2 字节）超出其%3（第 %4 字节）")
            .arg(QString::number(offset), QString::number(size), end.recordKind, QString::number(end.recordAt));
    // The end of the directory's record at `p`, where one stands whole before the record giving the directory.
    const auto recordEnd = [&](quint64 p) -> std::optional<quint64> {
        if (p + kRecordHeader > end.recordAt || little32(bytes, qsizetype(p)) != 0x02014B50)
            return std::nullopt;
        const qsizetype at = qsizetype(p);
        const quint64 next = p + kRecordHeader + little16(bytes, at + 28) + little16(bytes, at + 30) + little16(bytes, at + 32);
        return next <= end.recordAt ? std::optional(next) : std::nullopt;
    };
    const quint64 directoryEnd = offset + size;
    quint64 p = offset;
    quint64 found = 0;
    for (std::optional<quint64> next; found < count && (next = recordEnd(p)); ++found)
        p = *next;
    if (found == 0 && count > 0)
        return end.record + QStringLiteral("所给的中央目录位置（第 %1 字节）处不是中央目录的记录").arg(offset);
    if (found < count && p < directoryEnd)
        return QStringLiteral("中央目录的第 %1 条记录已损坏").arg(found + 1);
    // Records past those counted, within the directory's size (other bytes there are passed over).
    quint64 held = found;
    for (std::optional<quint64> next; p < directoryEnd && found == count && (next = recordEnd(p)); ++held)
        p = *next;
    if (held != count)
        return end.record + QStringLiteral("所给的条目数（%1）与中央目录中的 %2 条记录不符").arg(QString::number(count), QString::number(held));
    if (p > directoryEnd)
        return end.record + QStringLiteral("所给的中央目录大小（%1 字节）与中央目录的 %2 字节不符")
                                .arg(QString::number(size), QString::number(p - offset));
    if (directoryEnd != end.recordAt)
        return QStringLiteral("中央目录（第 %1 字节起，%2 字节）没有接在其%3（第 %4 字节）之前")
            .arg(QString::number(offset), QString::number(size), end.recordKind, QString::number(end.recordAt));
    return std::nullopt;
}

// The sizes and the local header's place that the record marks, from its zip64 block (size, compressed
// size, place: those marked alone). Why not, naming the entry, when the block is missing or too short, or
// gives a size past 4 GB, which no part of a workbook comes near.
std::optional<QString> takeZip64Values(const QByteArray& bytes, DirectoryEntry* e, quint64* localHeader) {
    std::vector<quint64*> fields;
    for (quint64* field : {&e->size, &e->compressedSize, localHeader}) // in the zip64 block's order
        if (*field == kMarked)
            fields.push_back(field);
    if (fields.empty())
        return std::nullopt;
    const qsizetype needed = 8 * qsizetype(fields.size());
    const qsizetype extraEnd = std::min<qsizetype>(e->extra.at + e->extra.size, bytes.size());
    qsizetype block = e->extra.at;
    while (block + 4 <= extraEnd && little16(bytes, block) != kZip64Block)
        block += 4 + little16(bytes, block + 2);
    if (block + 4 > extraEnd)
        return entryName(e->name) + QStringLiteral("的大小或位置记在 zip64 扩展字段中，却没有这个扩展字段");
    const qsizetype length = std::min<qsizetype>(little16(bytes, block + 2), extraEnd - block - 4);
    if (length < needed)
        return entryName(e->name) + QStringLiteral("的 zip64 扩展字段过短（应有 %1 字节，只有 %2 字节）").arg(needed).arg(length);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = little64(bytes, block + 4 + 8 * qsizetype(i));
    constexpr quint64 kFourGb = quint64(kMarked) + 1;
    if (e->size > kFourGb)
        return entryName(e->name) + QStringLiteral("解压后为 %1 字节，超过 4 GB").arg(e->size);
    if (e->compressedSize >= kMarked)
        return entryName(e->name) + QStringLiteral("的压缩数据为 %1 字节，超出文件范围").arg(e->compressedSize);
    return std::nullopt;
}

// The entry named `name` whose record stands at `at`, its local header checked against it (method, name,
// and CRC and sizes where the header gives them; its own zip64 block is not read). Nothing,
// `fault` set, when its header does not agree, or its data run past the file.
std::optional<DirectoryEntry> entryAt(const QByteArray& bytes, qsizetype at, QString name, QString* fault) {
    DirectoryEntry e;
    e.madeBy = little16(bytes, at + 4);
    e.flags = little16(bytes, at + 8);
    e.method = little16(bytes, at + 10);
    e.dosDate = little32(bytes, at + 12);
    e.crc = little32(bytes, at + 16);
    e.compressedSize = little32(bytes, at + 20);
    e.size = little32(bytes, at + 24);
    const qsizetype nameLength = little16(bytes, at + 28);
    const qsizetype extraLength = little16(bytes, at + 30);
    e.internalAttributes = little16(bytes, at + 36);
    e.externalAttributes = little32(bytes, at + 38);
    quint64 local = little32(bytes, at + 42);
    e.storedName = {at + qsizetype(kRecordHeader), nameLength};
    e.name = std::move(name);
    e.extra = {e.storedName.at + nameLength, extraLength};
    e.comment = {e.extra.at + extraLength, little16(bytes, at + 32)};
    if (const std::optional<QString> why = takeZip64Values(bytes, &e, &local))
        return refuse(fault, *why);
    const quint64 size = quint64(bytes.size());
    const auto disagrees = [&] {
        if (local >= size || size - local < kLocalHeader)
            return true;
        const qsizetype h = qsizetype(local);
        const auto differs = [&](qsizetype field, quint64 value) {
            return little32(bytes, h + field) != kMarked && little32(bytes, h + field) != value;
        };
        const bool descriptor = little16(bytes, h + 6) & 0x0008;
        return little32(bytes, h) != 0x04034B50 || little16(bytes, h + 8) != e.method || little16(bytes, h + 26) != nameLength ||
               size - local - kLocalHeader < quint64(nameLength) ||
               QByteArrayView(bytes).sliced(h + qsizetype(kLocalHeader), nameLength) !=
                   QByteArrayView(bytes).sliced(e.storedName.at, nameLength) ||
               (!descriptor && (little32(bytes, h + 14) != e.crc || differs(18, e.compressedSize) || differs(22, e.size)));
    };
    if (disagrees())
        return refuse(fault, entryName(e.name) + QStringLiteral("的本地文件头已损坏，或与中央目录中的记录不符"));
    e.localHeader = local;
    e.localExtra = {qsizetype(local + kLocalHeader) + nameLength, little16(bytes, qsizetype(local) + 28)};
    e.data = quint64(e.localExtra.at + e.localExtra.size);
    if (e.data > size || e.compressedSize > size - e.data)
        return refuse(fault, entryName(e.name) +
                                 QStringLiteral("的数据（第 %1 字节起，%2 字节）超出文件范围").arg(e.data).arg(e.compressedSize));
    return e;
}

// Why the package's entries, sound as a zip file, are not read, naming the entry: one encrypted with a
// password, or compressed otherwise than stored or Deflate (LibreOffice then opens none of it).
std::optional<QString> unreadEntry(const Directory& directory) {
    for (const DirectoryEntry& e : directory.entries)
        if (e.flags & 0x0001)
            return entryName(e.name) + QStringLiteral("经过加密（设有压缩包的密码），无法读取");
    for (const DirectoryEntry& e : directory.entries)
        if (e.method != 0 && e.method != 8)
            return entryName(e.name) + QStringLiteral("的压缩方式（%1）无法读取（只能读取不压缩或 Deflate 压缩的条目），"
                                                      "请在电子表格程序中另存为 .xlsx")
                                           .arg(e.method);
    return std::nullopt;
}

// A name as Directory::find compares names, as LibreOffice takes it from a package: its folders up to the
// first empty one (a name "xl//worksheets/sheet1.xml" stands in "xl"), then what follows its last slash,
// letters in either case. A name ending in a slash is a folder, which holds no part: nothing.
std::optional<QString> foldedName(QStringView name) {
    if (name.endsWith(u'/'))
        return std::nullopt;
    const qsizetype file = name.lastIndexOf(u'/') + 1;
    qsizetype folders = 0; // the end of the folders kept, their last slash included
    while (folders < file && name[folders] != u'/')
        folders = name.indexOf(u'/', folders) + 1;
    return (name.first(folders).toString() + name.sliced(file).toString()).toCaseFolded();
}

} // namespace

const DirectoryEntry* Directory::find(const QString& name) const {
    const std::optional<QString> folded = foldedName(name);
    if (!folded)
        return nullptr;
    const auto [from, to] = byFoldedName.equal_range(qHash(*folded));
    const auto same = std::find_if(from, to, [&](std::size_t i) { return foldedName(entries[i].name) == folded; });
    return same == to ? nullptr : &entries[*same];
}

std::optional<Directory> readDirectory(const QByteArray& bytes, QString* fault, Refusal* refusal) {
    *refusal = Refusal::Damaged;
    const std::optional<EndRecords> end = endRecords(bytes, fault);
    if (!end)
        return std::nullopt;
    if (end->count > quint64(kMaxPackageEntries))
        return refuse(fault, QStringLiteral("条目过多，超过 %1 个").arg(kMaxPackageEntries));
    if (const std::optional<QString> why = apartFromEndRecords(bytes, *end))
        return refuse(fault, *why);
    Directory directory;
    directory.comment = end->comment;
    qsizetype at = qsizetype(end->offset);
    for (quint64 i = 0; i < end->count; ++i) {
        QString name = QString::fromUtf8(bytes.mid(at + kRecordHeader, little16(bytes, at + 28)));
        if (const DirectoryEntry* same = directory.find(name)) {
            const QString& other = same->name;
            return refuse(fault, other == name ? entryName(name) + QStringLiteral("出现了两次")
                                 : entryName(name) + QStringLiteral("与") + entryName(other) +
                                       (other.compare(name, Qt::CaseInsensitive) == 0 ? QStringLiteral("的名称只有字母大小写不同")
                                                                                      : QStringLiteral("读作同一个部件")));
        }
        const std::optional<QString> folded = foldedName(name);
        std::optional<DirectoryEntry> e = entryAt(bytes, at, std::move(name), fault);
        if (!e)
            return std::nullopt;
        if (folded)
            directory.byFoldedName.insert(qHash(*folded), directory.entries.size());
        directory.entries.push_back(std::move(*e));
        at += kRecordHeader + little16(bytes, at + 28) + little16(bytes, at + 30) + little16(bytes, at + 32);
    }
    // The entries in the order their local headers and data stand in the file, [header, end of data);
    // entries of one extent stay in the directory's order.
    std::vector<const DirectoryEntry*> inFile;
    for (const DirectoryEntry& e : directory.entries)
        inFile.push_back(&e);
    const auto extent = [](const DirectoryEntry* e) { return std::pair(e->localHeader, e->data + e->compressedSize); };
    std::stable_sort(inFile.begin(), inFile.end(), [&](auto* a, auto* b) { return extent(a) < extent(b); });
    for (std::size_t i = 1; i < inFile.size(); ++i)
        if (extent(inFile[i]).first < extent(inFile[i - 1]).second)
            return refuse(fault, entryName(inFile[i - 1]->name) + QStringLiteral("与") + entryName(inFile[i]->name) +
                                     QStringLiteral("的数据重叠"));
    if (const std::optional<QString> unread = unreadEntry(directory)) {
        *refusal = Refusal::Unread;
        return refuse(fault, *unread);
    }
    return directory;
}

} // namespace qm::zip
