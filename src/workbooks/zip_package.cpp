#include "workbooks/zip_package.h"

#include "saves/file_limits.h"
#include "saves/little_endian.h"

#include <QByteArrayView>
#include <QFile>

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qm::zip {

namespace {

constexpr uLong kUtf8NameFlag = 0x800;
constexpr short kZip64ExtraBlock = 0x0001;
constexpr ZPOS64_T kZip64Threshold = 0xFFFFFFFFu;
constexpr quint64 kLocalHeaderBytes = 30; // a local header before its name and extra field

QByteArray encodePath(const QString& path) {
    return QFile::encodeName(path);
}

// minizip's file functions over a MemoryFile, read only.
voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto* file = static_cast<MemoryFile*>(opaque);
    file->position = 0;
    return file;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    const qint64 count = std::clamp<qint64>(file->bytes.size() - file->position, 0, qint64(size));
    if (count > 0)
        std::memcpy(buffer, file->bytes.constData() + file->position, size_t(count));
    file->position += count;
    return uLong(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<MemoryFile*>(stream)->position);
}

// A position outside the bytes is refused, so that a damaged offset in the package ends in an error. An
// offset counts modulo 2^64, as a file's seek takes it: minizip steps back over an extra field it has
// read with an unsigned offset that has wrapped, and that step back must land where it does in a file.
long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    const quint64 size = quint64(file->bytes.size());
    quint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = quint64(file->position);
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    const quint64 target = base + offset; // wraps as the file offset would
    if (target > size)
        return -1;
    file->position = qint64(target);
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf) {
    return 0;
}

// Opens the zip file held by `file`, which must outlive the handle.
unzFile openInMemory(MemoryFile* file) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = file;
    return unzOpen2_64("", &functions);
}

// The current entry's name, its information and its central-directory extra field and comment.
struct EntryInfo {
    unz_file_info64 info{};
    QByteArray name;
    QByteArray extra;
    QByteArray comment;
};

std::optional<EntryInfo> currentEntry(unzFile uf) {
    EntryInfo e;
    if (unzGetCurrentFileInfo64(uf, &e.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    e.name.resize(static_cast<qsizetype>(e.info.size_filename));
    e.extra.resize(static_cast<qsizetype>(e.info.size_file_extra));
    e.comment.resize(static_cast<qsizetype>(e.info.size_file_comment));
    if (unzGetCurrentFileInfo64(uf, &e.info, e.name.data(), static_cast<uLong>(e.name.size()), e.extra.data(),
                                static_cast<uLong>(e.extra.size()), e.comment.data(),
                                static_cast<uLong>(e.comment.size())) != UNZ_OK)
        return std::nullopt;
    return e;
}

// Reads the open current entry to its end (raw or uncompressed, as it was opened); nothing when it is
// damaged or larger than `maxBytes` (`tooLarge` then says so): a damaged or hostile package must not
// inflate until memory runs out.
std::optional<QByteArray> readCurrent(unzFile uf, qint64 maxBytes, bool* tooLarge = nullptr) {
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const int n = unzReadCurrentFile(uf, buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (data.size() + n > maxBytes) {
            if (tooLarge)
                *tooLarge = true;
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Grown by doubling: appending alone copies the whole entry again at each step.
        if (data.size() + n > data.capacity())
            data.reserve(std::min<qint64>(maxBytes, std::max<qint64>(2 * data.capacity(), data.size() + n)));
        data.append(buffer, n);
    }
    return data;
}

// The extra field without its zip64 blocks, which minizip adds again where needed. The field is read
// block by block within its length (an id and a length of two bytes each, then the data); a tail that
// is no whole block is kept as it stands.
QByteArray withoutZip64Block(const QByteArray& extra) {
    auto le16 = [&](qsizetype at) { return quint16(quint8(extra[at]) | quint8(extra[at + 1]) << 8); };
    QByteArray kept;
    qsizetype at = 0;
    while (at + 4 <= extra.size()) {
        const qsizetype block = 4 + le16(at + 2);
        if (at + block > extra.size())
            break;
        if (le16(at) != quint16(kZip64ExtraBlock))
            kept += extra.mid(at, block);
        at += block;
    }
    return kept + extra.mid(at);
}

zip_fileinfo fileInfoOf(const unz_file_info64& info) {
    zip_fileinfo zi{};
    zi.tmz_date.tm_sec = info.tmu_date.tm_sec;
    zi.tmz_date.tm_min = info.tmu_date.tm_min;
    zi.tmz_date.tm_hour = info.tmu_date.tm_hour;
    zi.tmz_date.tm_mday = info.tmu_date.tm_mday;
    zi.tmz_date.tm_mon = info.tmu_date.tm_mon;
    zi.tmz_date.tm_year = info.tmu_date.tm_year;
    zi.dosDate = info.dosDate;
    zi.internal_fa = info.internal_fa;
    zi.external_fa = info.external_fa;
    return zi;
}

// Copies the current entry of `uf` into `zf` without recompressing it.
bool copyRaw(unzFile uf, zipFile zf, const EntryInfo& e) {
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
        return false;
    const int localSize = unzGetLocalExtrafield(uf, nullptr, 0);
    QByteArray local(localSize > 0 ? localSize : 0, '\0');
    if (localSize < 0 ||
        (localSize > 0 && unzGetLocalExtrafield(uf, local.data(), static_cast<unsigned>(localSize)) != localSize)) {
        unzCloseCurrentFile(uf);
        return false;
    }
    // Copied as stored, so bounded by the package's own size only.
    const std::optional<QByteArray> data = readCurrent(uf, kMaxWorkbookBytes);
    unzCloseCurrentFile(uf);
    if (!data)
        return false;

    local = withoutZip64Block(local);
    const QByteArray central = withoutZip64Block(e.extra);
    const zip_fileinfo zi = fileInfoOf(e.info);
    const int zip64 = e.info.uncompressed_size >= kZip64Threshold || e.info.compressed_size >= kZip64Threshold;
    if (zipOpenNewFileInZip4_64(zf, e.name.constData(), &zi, local.constData(), static_cast<uInt>(local.size()),
                                central.constData(), static_cast<uInt>(central.size()),
                                e.comment.isEmpty() ? nullptr : e.comment.constData(), method, level, 1, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, e.info.version,
                                e.info.flag & kUtf8NameFlag, zip64) != ZIP_OK)
        return false;
    const bool written = data->isEmpty() ||
                         zipWriteInFileInZip(zf, data->constData(), static_cast<unsigned>(data->size())) == ZIP_OK;
    return zipCloseFileInZipRaw64(zf, e.info.uncompressed_size, e.info.crc) == ZIP_OK && written;
}

// Writes a new deflated entry.
bool writeEntry(zipFile zf, const QByteArray& name, const QByteArray& contents, const zip_fileinfo& zi, uLong flag) {
    if (zipOpenNewFileInZip4_64(zf, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, flag, contents.size() >= static_cast<qsizetype>(kZip64Threshold)) != ZIP_OK)
        return false;
    const bool written = contents.isEmpty() || zipWriteInFileInZip(zf, contents.constData(),
                                                                   static_cast<unsigned>(contents.size())) == ZIP_OK;
    return zipCloseFileInZip(zf) == ZIP_OK && written;
}

// Goes to the entry whose record stands where `position` says (as unzGetFilePos64 gave it).
bool goTo(unzFile uf, const std::pair<quint64, quint64>& position) {
    unz64_file_pos at{position.first, position.second};
    return unzGoToFilePos64(uf, &at) == UNZ_OK;
}

// An entry as the messages name it.
QString entryName(const QString& name) {
    return QStringLiteral("条目“%1”").arg(name);
}

// Whether an entry's compression is one this reader inflates: stored, or deflated.
bool isKnownMethod(uLong method) {
    return method == 0 || method == Z_DEFLATED;
}

// The bytes from the current entry's local header to the end of its compressed data, [begin, end):
// nothing when its local header does not match its record or the data runs past the file's `size`,
// `fault` then saying which.
std::optional<std::pair<quint64, quint64>> currentExtent(unzFile uf, const EntryInfo& e, quint64 size, const QString& name,
                                                         QString* fault) {
    if (!isKnownMethod(e.info.compression_method)) {
        *fault = entryName(name) + QStringLiteral("的压缩方式（%1）无法读取，只能读取不压缩或 Deflate 压缩的条目").arg(e.info.compression_method);
        return std::nullopt;
    }
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK) {
        *fault = entryName(name) + QStringLiteral("的本地文件头已损坏，或与中央目录中的记录不符");
        return std::nullopt;
    }
    const ZPOS64_T data = unzGetCurrentFileZStreamPos64(uf);
    const int localExtra = unzGetLocalExtrafield(uf, nullptr, 0);
    unzCloseCurrentFile(uf);
    const quint64 header = kLocalHeaderBytes + e.info.size_filename + quint64(std::max(localExtra, 0));
    if (localExtra < 0 || data < header) {
        *fault = entryName(name) + QStringLiteral("的本地文件头已损坏，或与中央目录中的记录不符");
        return std::nullopt;
    }
    if (data > size || e.info.compressed_size > size - data) {
        *fault = entryName(name) + QStringLiteral("的数据（第 %1 字节起，%2 字节）超出文件范围").arg(data).arg(e.info.compressed_size);
        return std::nullopt;
    }
    return std::pair{quint64(data - header), quint64(data + e.info.compressed_size)};
}

quint64 little64(QByteArrayView bytes, qsizetype at) {
    return quint64(little32(bytes, at)) | quint64(little32(bytes, at + 4)) << 32;
}

// Whether the end records of the package hold together with its central directory, as minizip reads
// them: the end record, or the zip64 end record that a locator right before it points at, whose fields
// then count. The directory starts where the record says (an .xlsx starts with its first entry, so no
// bytes stand before the archive), holds as many records as it says, and ends where the record stands.
// False otherwise, `fault` naming the record, and the field, that is wrong.
bool directoryHoldsTogether(const QByteArray& bytes, QString* fault) {
    constexpr qsizetype kEndRecord = 22;
    constexpr qsizetype kZip64Locator = 20;
    constexpr quint64 kZip64EndRecord = 56;
    constexpr qsizetype kRecordHeader = 46;
    const auto refuse = [fault](const QString& why) {
        *fault = why;
        return false;
    };
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || end + kEndRecord > bytes.size() || bytes.size() - end > kEndRecord + 0xFFFF)
        return refuse(QStringLiteral("找不到中央目录的结尾记录，文件可能不完整"));
    QString record = QStringLiteral("第 %1 字节处的中央目录结尾记录").arg(end);
    QString recordKind = QStringLiteral("结尾记录");
    quint64 recordAt = quint64(end);
    quint64 disk, directoryDisk, countOnDisk, count, size, offset;
    const qsizetype locator = end - kZip64Locator;
    if (locator >= 0 && little32(bytes, locator) == 0x07064B50) {
        const QString named = QStringLiteral("第 %1 字节处的 zip64 结尾记录定位符").arg(locator);
        const quint64 zip64 = little64(bytes, locator + 8);
        if (little32(bytes, locator + 4) != 0 || little32(bytes, locator + 16) != 1)
            return refuse(named + QStringLiteral("表明文件是分卷压缩包的一部分"));
        if (zip64 >= quint64(bytes.size()))
            return refuse(named + QStringLiteral("所指的第 %1 字节超出文件范围").arg(zip64));
        if (zip64 + kZip64EndRecord > quint64(locator) || little32(bytes, qsizetype(zip64)) != 0x06064B50)
            return refuse(named + QStringLiteral("所指的第 %1 字节处不是 zip64 结尾记录").arg(zip64));
        const qsizetype at = qsizetype(zip64);
        record = QStringLiteral("第 %1 字节处的 zip64 结尾记录").arg(at);
        recordKind = QStringLiteral(" zip64 结尾记录"); // apart from the Chinese before it by a space
        recordAt = zip64;
        disk = little32(bytes, at + 16);
        directoryDisk = little32(bytes, at + 20);
        countOnDisk = little64(bytes, at + 24);
        count = little64(bytes, at + 32);
        size = little64(bytes, at + 40);
        offset = little64(bytes, at + 48);
    } else {
        disk = little16(bytes, end + 4);
        directoryDisk = little16(bytes, end + 6);
        countOnDisk = little16(bytes, end + 8);
        count = little16(bytes, end + 10);
        size = little32(bytes, end + 12);
        offset = little32(bytes, end + 16);
        // A field at its largest value gives its value in a zip64 end record, which no locator points at.
        if (disk == 0xFFFF || directoryDisk == 0xFFFF || countOnDisk == 0xFFFF || count == 0xFFFF ||
            size == 0xFFFFFFFF || offset == 0xFFFFFFFF)
            return refuse(record + QStringLiteral("所指的 zip64 结尾记录不存在或已损坏"));
    }
    if (disk != 0 || directoryDisk != 0)
        return refuse(record + QStringLiteral("表明文件是分卷压缩包的一部分"));
    if (countOnDisk != count)
        return refuse(record + QStringLiteral("中的两个条目数不一致"));
    if (offset > recordAt || size > recordAt - offset)
        return refuse(QStringLiteral("中央目录（第 %1 字节起，%2 字节）超出其%3（第 %4 字节）")
                          .arg(QString::number(offset), QString::number(size), recordKind, QString::number(recordAt)));

    // The end of the directory's record at `p`, where one stands whole before the record giving the directory.
    const auto recordEnd = [&](quint64 p) -> std::optional<quint64> {
        if (p + kRecordHeader > recordAt || little32(bytes, qsizetype(p)) != 0x02014B50)
            return std::nullopt;
        const qsizetype at = qsizetype(p);
        const quint64 next = p + kRecordHeader + little16(bytes, at + 28) + little16(bytes, at + 30) + little16(bytes, at + 32);
        return next <= recordAt ? std::optional(next) : std::nullopt;
    };
    const quint64 directoryEnd = offset + size;
    quint64 p = offset;
    quint64 found = 0;
    for (std::optional<quint64> next; found < count && (next = recordEnd(p)); ++found)
        p = *next;
    if (found == 0 && count > 0)
        return refuse(record + QStringLiteral("所给的中央目录位置（第 %1 字节）处不是中央目录的记录").arg(offset));
    if (found < count && p < directoryEnd)
        return refuse(QStringLiteral("中央目录的第 %1 条记录已损坏").arg(found + 1));
    // Records past those counted, within the directory's size (other bytes there are passed over, as
    // minizip passes over them).
    quint64 held = found;
    for (std::optional<quint64> next; p < directoryEnd && found == count && (next = recordEnd(p)); ++held)
        p = *next;
    if (held != count)
        return refuse(record + QStringLiteral("所给的条目数（%1）与中央目录中的 %2 条记录不符").arg(QString::number(count), QString::number(held)));
    if (p > directoryEnd)
        return refuse(record + QStringLiteral("所给的中央目录大小（%1 字节）与中央目录的 %2 字节不符")
                                   .arg(QString::number(size), QString::number(p - offset)));
    if (directoryEnd != recordAt)
        return refuse(QStringLiteral("中央目录（第 %1 字节起，%2 字节）没有接在其%3（第 %4 字节）之前")
                          .arg(QString::number(offset), QString::number(size), recordKind, QString::number(recordAt)));
    return true;
}

// A field of a central-directory record that minizip reads as its header gives it: where it stands
// in the record, and its value.
struct RecordField {
    qsizetype at;
    quint64 value;
};

// The sizes and the local header's place of the central-directory record at `at` (the entry `name`),
// that the record marks 0xFFFFFFFF, read from its zip64 block (0x0001), which holds those alone in the
// order the zip format gives them (size, compressed size, place); none when it marks none. Nothing when
// the block is missing or too short for them (`fault` then says so, naming the entry), or gives a size
// or compressed size past 4 GB, which no part of a workbook comes near.
std::optional<std::vector<RecordField>> zip64Fields(const QByteArray& bytes, qsizetype at, const QString& name, QString* fault) {
    constexpr qsizetype kRecordHeader = 46;
    constexpr quint32 kMarked = 0xFFFFFFFF;
    std::vector<RecordField> fields;
    for (const qsizetype field : {24, 20, 42}) // in the zip64 block's order
        if (little32(bytes, at + field) == kMarked)
            fields.push_back({at + field, 0});
    if (fields.empty())
        return fields;
    const qsizetype needed = 8 * qsizetype(fields.size());
    const qsizetype extraAt = at + kRecordHeader + little16(bytes, at + 28);
    const qsizetype extraEnd = std::min<qsizetype>(extraAt + little16(bytes, at + 30), bytes.size());
    qsizetype block = extraAt;
    while (block + 4 <= extraEnd && little16(bytes, block) != quint16(kZip64ExtraBlock))
        block += 4 + little16(bytes, block + 2);
    if (block + 4 > extraEnd) {
        *fault = entryName(name) + QStringLiteral("的大小或位置记在 zip64 扩展字段中，却没有这个扩展字段");
        return std::nullopt;
    }
    const qsizetype length = std::min<qsizetype>(little16(bytes, block + 2), extraEnd - block - 4);
    if (length < needed) {
        *fault = entryName(name) + QStringLiteral("的 zip64 扩展字段过短（应有 %1 字节，只有 %2 字节）").arg(needed).arg(length);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].value = little64(bytes, block + 4 + 8 * qsizetype(i));
    for (const RecordField& field : fields) {
        if (field.at == at + 24 && field.value >= kMarked) {
            *fault = entryName(name) + QStringLiteral("解压后为 %1 字节，超过 4 GB").arg(field.value);
            return std::nullopt;
        }
        // The field minizip reads holds no more: the size the block gives is named here.
        if (field.at == at + 20 && field.value >= kMarked) {
            *fault = entryName(name) + QStringLiteral("的压缩数据为 %1 字节，超出文件范围").arg(field.value);
            return std::nullopt;
        }
    }
    return fields;
}

// The records of the package whose sizes or place stand in their zip64 blocks, given those in the
// fields of their headers, where minizip reads them (it does not read the blocks); false, with `fault`
// set, when a record's block is damaged. A place that does not fit the field (past any file of a
// workbook) stays 0xFFFFFFFF, for the entry's checks to refuse.
bool giveZip64Values(unzFile uf, MemoryFile* file, QString* fault) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK || global.number_entry == 0)
        return true;
    std::vector<RecordField> changes;
    int status = unzGoToFirstFile(uf);
    for (qsizetype count = 0; status == UNZ_OK && count < kMaxPackageEntries; ++count, status = unzGoToNextFile(uf)) {
        const std::optional<EntryInfo> e = currentEntry(uf);
        unz64_file_pos position{};
        if (!e || unzGetFilePos64(uf, &position) != UNZ_OK)
            break;
        // A record that marks none of its sizes and has no zip64 block needs nothing from one (a place
        // marked without a block leaves the local header not found, which the entry's checks refuse).
        const bool marked = e->info.compressed_size == kZip64Threshold || e->info.uncompressed_size == kZip64Threshold;
        if (!marked && withoutZip64Block(e->extra).size() == e->extra.size())
            continue;
        // The directory was found to start where its end record says: no bytes stand before the archive.
        const quint64 at = position.pos_in_zip_directory;
        if (at + 46 > quint64(file->bytes.size()) || little32(file->bytes, qsizetype(at)) != 0x02014B50) {
            *fault = QStringLiteral("中央目录的第 %1 条记录已损坏").arg(count + 1);
            return false;
        }
        const std::optional<std::vector<RecordField>> fields =
            zip64Fields(file->bytes, qsizetype(at), QString::fromUtf8(e->name), fault);
        if (!fields)
            return false;
        for (const RecordField& field : *fields)
            if (field.value < kZip64Threshold)
                changes.push_back(field);
    }
    if (!changes.empty()) {
        char* data = file->bytes.data(); // the reader's own copy, apart from the caller's bytes
        for (const RecordField& field : changes)
            qToLittleEndian(quint32(field.value), data + field.at);
    }
    return true;
}

// Why minizip does not read a directory whose end records hold together, should it not.
const QString kUnreadableDirectory = QStringLiteral("中央目录无法读取");

} // namespace

PackageReader::PackageReader(const QByteArray& bytes) : file_{bytes, 0} {
    if (!directoryHoldsTogether(bytes, &fault_))
        return;
    unzFile uf = openInMemory(&file_);
    if (!uf) {
        fault_ = kUnreadableDirectory;
        return;
    }
    // minizip reads no zip64 block of the central directory: the sizes and places that stand only
    // there are first put where it reads them, in the reader's own copy of the bytes (it reads each
    // record from the bytes as it goes to it).
    if (!giveZip64Values(uf, &file_, &fault_)) {
        unzClose(uf);
        return;
    }
    // Where each entry's local header and data stand in the file, and its name.
    struct Extent {
        quint64 begin;
        quint64 end;
        QString name;
        bool operator<(const Extent& other) const { return begin < other.begin || (begin == other.begin && end < other.end); }
    };
    std::vector<Extent> extents;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) {
        unzClose(uf);
        fault_ = kUnreadableDirectory;
        return;
    }
    int status = global.number_entry == 0 ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(uf);
    for (; fault_.isEmpty() && status == UNZ_OK; status = unzGoToNextFile(uf)) {
        if (qsizetype(extents.size()) >= kMaxPackageEntries) {
            fault_ = QStringLiteral("条目过多，超过 %1 个").arg(kMaxPackageEntries);
            break;
        }
        const std::optional<EntryInfo> e = currentEntry(uf);
        unz64_file_pos position{};
        if (!e || unzGetFilePos64(uf, &position) != UNZ_OK)
            break;
        const QString name = QString::fromUtf8(e->name);
        if (const auto same = byFoldedName_.constFind(name.toCaseFolded()); same != byFoldedName_.constEnd()) {
            fault_ = *same == name ? entryName(name) + QStringLiteral("出现了两次")
                                   : entryName(name) + QStringLiteral("与") + entryName(*same) + QStringLiteral("的名称只有字母大小写不同");
            break;
        }
        const std::optional<std::pair<quint64, quint64>> extent = currentExtent(uf, *e, quint64(bytes.size()), name, &fault_);
        if (!extent)
            break;
        extents.push_back({extent->first, extent->second, name});
        entries_ << name;
        byFoldedName_.insert(name.toCaseFolded(), name);
        positions_.insert(name, {position.pos_in_zip_directory, position.num_of_file});
    }
    if (fault_.isEmpty() && status != UNZ_END_OF_LIST_OF_FILE)
        fault_ = QStringLiteral("中央目录的第 %1 条记录已损坏").arg(extents.size() + 1);
    std::stable_sort(extents.begin(), extents.end()); // entries of one extent stay in the directory's order
    for (std::size_t i = 1; fault_.isEmpty() && i < extents.size(); ++i)
        if (extents[i].begin < extents[i - 1].end)
            fault_ = entryName(extents[i - 1].name) + QStringLiteral("与") + entryName(extents[i].name) + QStringLiteral("的数据重叠");
    if (!fault_.isEmpty()) {
        unzClose(uf);
        entries_.clear();
        byFoldedName_.clear();
        positions_.clear();
        return;
    }
    handle_ = uf;
}

PackageReader::~PackageReader() {
    if (handle_)
        unzClose(static_cast<unzFile>(handle_));
}

std::optional<QString> PackageReader::find(const QString& name) const {
    const auto found = byFoldedName_.constFind(name.toCaseFolded());
    if (found == byFoldedName_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QByteArray> PackageReader::read(const QString& name, QString* damage, bool* tooLarge) const {
    const std::optional<QString> stored = find(name);
    if (!handle_ || !stored)
        return std::nullopt;
    auto damaged = [damage](const QString& why) -> std::optional<QByteArray> {
        if (damage)
            *damage = why;
        return std::nullopt;
    };
    unzFile uf = static_cast<unzFile>(handle_);
    const std::optional<EntryInfo> e = goTo(uf, positions_.value(*stored)) ? currentEntry(uf) : std::nullopt;
    if (!e)
        return damaged(QStringLiteral("中央目录中的记录无法读取"));
    if (e->info.flag & 0x0001)
        return damaged(QStringLiteral("条目经过加密"));
    if (!isKnownMethod(e->info.compression_method))
        return damaged(QStringLiteral("压缩方式（%1）无法读取").arg(e->info.compression_method));
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return damaged(QStringLiteral("本地文件头已损坏，或与中央目录中的记录不符"));
    bool large = false;
    std::optional<QByteArray> data = readCurrent(uf, kMaxPackagePartBytes, &large);
    unzCloseCurrentFile(uf);
    if (large) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    if (!data)
        return damaged(QStringLiteral("压缩数据已损坏，无法解压"));
    if (quint64(data->size()) != e->info.uncompressed_size)
        return damaged(QStringLiteral("解压后为 %1 字节，与记录的 %2 字节不符").arg(data->size()).arg(e->info.uncompressed_size));
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data->constData()), uInt(data->size()));
    if (crc != e->info.crc)
        return damaged(QStringLiteral("CRC 校验值为 %1，与记录的 %2 不符")
                           .arg(QString::number(crc, 16).toUpper().rightJustified(8, u'0'),
                                QString::number(e->info.crc, 16).toUpper().rightJustified(8, u'0')));
    return data;
}

bool copyPackage(const QByteArray& source, const QString& target, const EntryChanges& changes, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const PackageReader package(source);
    if (!package.isOpen())
        return fail(QStringLiteral("文件的压缩包结构已损坏（%1）。").arg(package.fault()));
    unzFile uf = static_cast<unzFile>(package.handle_);
    zipFile zf = zipOpen64(encodePath(target).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return fail(QStringLiteral("无法写入临时文件。"));

    bool ok = true;
    std::map<QString, bool> changed; // change name → written
    for (const auto& [name, contents] : changes)
        changed[name] = false;
    zip_fileinfo lastInfo{};
    for (const QString& name : package.entries_) {
        const std::optional<EntryInfo> e = goTo(uf, package.positions_.value(name)) ? currentEntry(uf) : std::nullopt;
        if (!e) {
            ok = false;
            break;
        }
        lastInfo = fileInfoOf(e->info);
        const auto change = changes.find(name);
        if (change == changes.end()) {
            ok = copyRaw(uf, zf, *e);
        } else {
            changed[change->first] = true;
            if (change->second)
                ok = writeEntry(zf, e->name, *change->second, lastInfo, e->info.flag & kUtf8NameFlag);
        }
        if (!ok)
            break;
    }
    // Entries to add that the package did not hold.
    for (const auto& [name, written] : changed) {
        const std::optional<QByteArray>& contents = changes.at(name);
        if (ok && !written && contents)
            ok = writeEntry(zf, name.toUtf8(), *contents, lastInfo, kUtf8NameFlag);
    }

    QByteArray comment;
    unz_global_info64 global{};
    if (ok && unzGetGlobalInfo64(uf, &global) == UNZ_OK && global.size_comment > 0) {
        comment.resize(static_cast<qsizetype>(global.size_comment) + 1);
        const int n = unzGetGlobalComment(uf, comment.data(), static_cast<uLong>(comment.size()));
        comment.truncate(n > 0 ? n : 0);
    }
    const bool closed = zipClose(zf, comment.isEmpty() ? nullptr : comment.constData()) == ZIP_OK;
    if (!ok)
        return fail(QStringLiteral("无法复制压缩包的内容：文件已损坏，或磁盘已满。"));
    if (!closed)
        return fail(QStringLiteral("无法写完文件，磁盘可能已满。"));
    return true;
}

} // namespace qm::zip
