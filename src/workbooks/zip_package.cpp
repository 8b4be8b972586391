#include "workbooks/zip_package.h"

#include "saves/file_limits.h"
#include "saves/little_endian.h"
#include "workbooks/read_progress.h"
#include "workbooks/refusals.h"

#include <QFile>

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <set>

namespace qm::zip {

namespace {

using sheet::detail::refuse;

constexpr quint16 kUtf8NameFlag = 0x800;

// The compressed data of an entry, inflated as far as `cap` bytes (an entry need not be inflated past
// its recorded size), a piece of the data at a time, each asking whether the read goes on; nothing when
// they do not inflate, end before their stream does or before `cap`, or the read is stopped.
std::optional<QByteArray> inflated(QByteArrayView data, qsizetype cap) {
    constexpr qsizetype kPiece = 1024 * 1024;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    qsizetype fed = 0;
    bool sound = true;
    while (sound && out.size() < cap) {
        if (stream.avail_in == 0 && fed < data.size()) {
            if (!sheet::detail::readGoesOnNow()) {
                sound = false;
                break;
            }
            const qsizetype piece = std::min(kPiece, data.size() - fed);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
            stream.avail_in = uInt(piece);
            fed += piece;
        }
        // Grown by doubling, never past the cap: a hostile entry must not take memory it does not fill.
        const qsizetype produced = out.size();
        out.resize(std::min(cap, std::max<qsizetype>(64 * 1024, 2 * produced)));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(out.size() - produced);
        const int status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
        if (status == Z_STREAM_END)
            break;
        sound = status == Z_OK; // Z_BUF_ERROR: the data ended before the stream
    }
    inflateEnd(&stream);
    if (!sound)
        return std::nullopt;
    return out;
}

// The extra field without its zip64 blocks, which minizip adds again where needed; a tail that is no whole
// block (an id and a length of two bytes each, then the data) is kept as it stands.
QByteArray withoutZip64Block(const QByteArray& extra) {
    QByteArray kept;
    qsizetype at = 0;
    while (at + 4 <= extra.size()) {
        const qsizetype block = 4 + little16(extra, at + 2);
        if (at + block > extra.size())
            break;
        if (little16(extra, at) != kZip64Block)
            kept += extra.mid(at, block);
        at += block;
    }
    return kept + extra.mid(at);
}

// An entry's date and attributes as minizip writes them: the date as it stands, but a date of 0 from the
// broken-down one, which is given as what 0 stands for.
zip_fileinfo fileInfoOf(const DirectoryEntry& e) {
    zip_fileinfo zi{};
    zi.dosDate = e.dosDate;
    zi.tmz_date.tm_year = 1980;
    zi.tmz_date.tm_mon = uInt(-1);
    zi.internal_fa = e.internalAttributes;
    zi.external_fa = e.externalAttributes;
    return zi;
}

// Copies the entry of `source` into `zf` as it was compressed.
bool copyRaw(const QByteArray& source, zipFile zf, const DirectoryEntry& e) {
    // The deflate level its flags give, which minizip writes back into them.
    const int level = (e.flags & 6) == 6 ? 1 : (e.flags & 6) == 4 ? 2 : (e.flags & 6) == 2 ? 9 : 6;
    const QByteArray local = withoutZip64Block(e.localExtra.of(source));
    const QByteArray central = withoutZip64Block(e.extra.of(source));
    const QByteArray name = e.storedName.of(source);
    const QByteArray comment = e.comment.of(source);
    const zip_fileinfo zi = fileInfoOf(e);
    const int zip64 = e.size >= kMarked || e.compressedSize >= kMarked;
    if (zipOpenNewFileInZip4_64(zf, name.constData(), &zi, local.constData(), uInt(local.size()), central.constData(),
                                uInt(central.size()), comment.isEmpty() ? nullptr : comment.constData(), e.method,
                                level, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, e.madeBy,
                                e.flags & kUtf8NameFlag, zip64) != ZIP_OK)
        return false;
    const bool written = e.compressedSize == 0 ||
                         zipWriteInFileInZip(zf, source.constData() + e.data, unsigned(e.compressedSize)) == ZIP_OK;
    return zipCloseFileInZipRaw64(zf, e.size, e.crc) == ZIP_OK && written;
}

// Writes a new deflated entry.
bool writeEntry(zipFile zf, const QByteArray& name, const QByteArray& contents, const zip_fileinfo& zi, uLong flag) {
    if (zipOpenNewFileInZip4_64(zf, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, flag, contents.size() >= qsizetype(kMarked)) != ZIP_OK)
        return false;
    const bool written = contents.isEmpty() || zipWriteInFileInZip(zf, contents.constData(), unsigned(contents.size())) == ZIP_OK;
    return zipCloseFileInZip(zf) == ZIP_OK && written;
}

} // namespace

PackageReader::PackageReader(const QByteArray& bytes) : bytes_(bytes), directory_(readDirectory(bytes, &fault_, &refusal_)) {}

QStringList PackageReader::entries() const {
    QStringList names;
    if (directory_)
        for (const DirectoryEntry& e : directory_->entries)
            names << e.name;
    return names;
}

const DirectoryEntry* PackageReader::entry(const QString& name) const {
    return directory_ ? directory_->find(name) : nullptr;
}

std::optional<QString> PackageReader::find(const QString& name) const {
    const DirectoryEntry* e = entry(name);
    return e ? std::optional(e->name) : std::nullopt;
}

std::optional<QByteArray> PackageReader::read(const QString& name, QString* fault) const {
    const DirectoryEntry* found = entry(name);
    if (!found)
        return std::nullopt;
    const DirectoryEntry& e = *found;
    // Read as far as its recorded size, and a byte past the limit, to tell a part too large.
    const qsizetype cap = qsizetype(std::min<quint64>(e.size, quint64(kMaxPackagePartBytes) + 1));
    // Deflate takes a few bytes a block beyond what it packs: data far longer than what they are to
    // inflate to are none a writer makes, and are not inflated for nothing.
    if (e.compressedSize > 2 * quint64(cap) + 1024)
        return refuse(fault, e.size > quint64(kMaxPackagePartBytes)
                                 ? QStringLiteral("过大（解压后超过 %1 MB）").arg(kMaxPackagePartBytes / (1024 * 1024))
                                 : QStringLiteral("已损坏（压缩数据有 %1 字节，远多于解压后的 %2 字节所需）")
                                       .arg(QString::number(e.compressedSize), QString::number(e.size)));
    const QByteArrayView stored = QByteArrayView(bytes_).sliced(qsizetype(e.data), qsizetype(e.compressedSize));
    const std::optional<QByteArray> data = e.method == 0 ? std::optional(stored.first(std::min(cap, stored.size())).toByteArray())
                                                         : inflated(stored, cap);
    if (!data)
        return refuse(fault, QStringLiteral("已损坏（压缩数据已损坏，无法解压）"));
    if (data->size() > kMaxPackagePartBytes)
        return refuse(fault, QStringLiteral("过大（解压后超过 %1 MB）").arg(kMaxPackagePartBytes / (1024 * 1024)));
    if (quint64(data->size()) != e.size)
        return refuse(fault, QStringLiteral("已损坏（解压后为 %1 字节，与记录的 %2 字节不符）").arg(data->size()).arg(e.size));
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data->constData()), uInt(data->size()));
    if (crc != e.crc)
        return refuse(fault, QStringLiteral("已损坏（CRC 校验值为 %1，与记录的 %2 不符）")
                                 .arg(QString::number(crc, 16).toUpper().rightJustified(8, u'0'),
                                      QString::number(e.crc, 16).toUpper().rightJustified(8, u'0')));
    if (data->size() > kInflationCheckedPast && quint64(data->size()) > quint64(kMaxInflation) * e.compressedSize)
        return refuse(fault, QStringLiteral("压缩得过紧（解压后为 %1 字节，是其压缩数据的 %2 倍；解压后超过 %3 MB 的部件至多是 %4 倍）")
                                 .arg(QString::number(data->size()), QString::number(quint64(data->size()) / e.compressedSize),
                                      QString::number(kInflationCheckedPast / (1024 * 1024)), QString::number(kMaxInflation)));
    return data;
}

QString packageRefusal(const PackageReader& package) {
    if (package.refusal() == Refusal::Unread)
        return QStringLiteral("工作簿中%1。").arg(package.fault());
    return QStringLiteral("文件的压缩包结构已损坏（%1）。").arg(package.fault());
}

bool copyPackage(const QByteArray& source, const QString& target, const EntryChanges& changes, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const PackageReader package(source);
    if (!package.isOpen())
        return fail(packageRefusal(package));
    zipFile zf = zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return fail(QStringLiteral("无法写入临时文件。"));

    bool ok = true;
    std::set<QString> met; // the changes to entries the package holds
    zip_fileinfo lastInfo{};
    for (const DirectoryEntry& e : package.directory_->entries) {
        lastInfo = fileInfoOf(e);
        const auto change = changes.find(e.name);
        if (change == changes.end()) {
            ok = copyRaw(source, zf, e);
        } else {
            met.insert(change->first);
            if (change->second)
                ok = writeEntry(zf, e.storedName.of(source), *change->second, lastInfo, e.flags & kUtf8NameFlag);
        }
        if (!ok)
            break;
    }
    // Entries to add that the package did not hold.
    for (const auto& [name, contents] : changes)
        if (ok && !met.count(name) && contents)
            ok = writeEntry(zf, name.toUtf8(), *contents, lastInfo, kUtf8NameFlag);
    const QByteArray& comment = package.directory_->comment;
    const bool closed = zipClose(zf, comment.isEmpty() ? nullptr : comment.constData()) == ZIP_OK;
    if (!ok)
        return fail(QStringLiteral("无法复制压缩包的内容：文件已损坏，或磁盘已满。"));
    if (!closed)
        return fail(QStringLiteral("无法写完文件，磁盘可能已满。"));
    return true;
}

} // namespace qm::zip
