#include "workbooks/compound_file.h"

#include "saves/little_endian.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qm {

namespace {

constexpr qsizetype kHeaderSize = 512;
constexpr int kHeaderDifatEntries = 109;
constexpr qsizetype kDirectoryEntrySize = 128;
constexpr quint32 kMiniStreamCutoff = 4096;
constexpr quint32 kMiniSectorSize = 64;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr QLatin1String kWorkbook("Workbook");
constexpr QLatin1String kBook("Book");

enum EntryType : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// A fault found in the file: a clause naming the part of the structure that is damaged.
using Fault = std::optional<QString>;

class Checker {
    // A directory entry: its name as readers decode it, its type, its links in the tree of its
    // storage (left and right siblings, first child), and its stream's start and size.
    struct Entry {
        QString name;
        quint16 nameLength = 0;
        quint8 type = Unused;
        quint32 left = kNoStream;
        quint32 right = kNoStream;
        quint32 child = kNoStream;
        quint32 start = 0;
        quint32 size = 0;
    };

public:
    explicit Checker(const QByteArray& bytes) : bytes_(bytes) {}

    // The workbook stream found by a check that found no fault.
    QByteArray& workbook() { return workbook_; }

    // As isEncryptedPackage, of the directory as far as a check read it.
    bool holdsEncryptedPackage() const {
        if (entries_.empty() || workbookEntry())
            return false;
        const std::vector<quint32> root = rootEntries();
        auto hasStream = [&](QLatin1String name) {
            return std::any_of(root.begin(), root.end(), [&](quint32 id) {
                return entries_[id].type == Stream && isNamed(entries_[id].name, name);
            });
        };
        return hasStream(QLatin1String("EncryptionInfo")) && hasStream(QLatin1String("EncryptedPackage"));
    }

    // The check as far as the directory: enough to tell which streams the file holds.
    Fault checkDirectory() {
        if (bytes_.size() < kHeaderSize)
            return QStringLiteral("文件过短，没有完整的文件头");
        if (!isCompoundFile(bytes_))
            return QStringLiteral("文件头的标识不对");
        if (u16(0x1C) != 0xFFFE)
            return QStringLiteral("文件头的字节顺序标记不对");
        const quint16 version = u16(0x1A);
        const quint16 shift = u16(0x1E);
        if (!((version == 3 && shift == 9) || (version == 4 && shift == 12)))
            return QStringLiteral("文件版本与扇区大小不符");
        if (u16(0x20) != 6)
            return QStringLiteral("小扇区大小不对");
        if (u32(0x38) != kMiniStreamCutoff)
            return QStringLiteral("小数据流的界限不对");
        version_ = version;
        sectorSize_ = quint32(1) << shift;
        if (bytes_.size() <= qsizetype(sectorSize_))
            return QStringLiteral("文件过短，没有任何扇区");
        // A last sector cut short counts, read as if padded with zeros: some writers do not pad it.
        sectorCount_ = quint32((bytes_.size() - 1) / sectorSize_);
        used_.assign(sectorCount_, false);

        if (auto fault = readAllocationTable())
            return fault;
        return readDirectory();
    }

    // The workbook stream through its chain, in the file or in the mini stream. Only what it takes to
    // read it is followed: the chains of the file's other streams (its summaries, a thumbnail) are not.
    Fault readWorkbook() {
        const std::optional<quint32> id = workbookEntry();
        if (!id)
            return QStringLiteral("没有工作簿数据流");
        const Entry& e = entries_[*id];
        const QString what = QStringLiteral("工作簿数据流");
        const bool mini = e.size < kMiniStreamCutoff;
        if (mini) {
            if (auto fault = readMiniStream())
                return fault;
        }
        std::vector<quint32> chain;
        const quint64 needed = linksFor(e.size, mini ? kMiniSectorSize : sectorSize_);
        if (auto fault = mini ? follow(e.start, miniFat_, quint32(miniUsed_.size()), miniUsed_, what, &chain, needed)
                              : followSectors(e.start, what, &chain, needed))
            return fault;
        if (quint64(chain.size()) * (mini ? kMiniSectorSize : sectorSize_) < e.size)
            return what + QStringLiteral("比其大小短");
        return streamBytes(e, chain, what);
    }

private:
    // Little-endian fields; bytes past the end of the file read as zeros, as in a last sector cut short.
    quint16 u16(qsizetype at) const { return little16(bytes_, at); }
    quint32 u32(qsizetype at) const { return little32(bytes_, at); }
    quint8 u8(qsizetype at) const { return little8(bytes_, at); }
    qsizetype sectorOffset(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }
    quint32 entriesPerSector() const { return sectorSize_ / 4; }
    // Names in a compound file compare regardless of the case of letters.
    static bool isNamed(const QString& name, QLatin1String wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; }

    // Marks a sector as belonging to a chain; a sector outside the file, or one that belongs to a
    // chain already (a loop, or two chains sharing it), is a fault.
    Fault take(quint32 sector, const QString& what) {
        if (sector >= sectorCount_)
            return what + QStringLiteral("超出文件范围：扇区 %1，而文件只有 %2 个扇区").arg(sector).arg(sectorCount_);
        if (used_[sector])
            return what + QStringLiteral("的扇区链循环或与其他链交叉，在扇区 %1").arg(sector);
        used_[sector] = true;
        return std::nullopt;
    }

    // Follows a chain through `table` from `start` to its end, or for as many links as `needed` gives
    // (the links past a stream's size are not looked at), each link below `limit` and taken once in
    // `used`.
    static Fault follow(quint32 start, const std::vector<quint32>& table, quint32 limit, std::vector<bool>& used,
                        const QString& what, std::vector<quint32>* chain, std::optional<quint64> needed = std::nullopt) {
        for (quint32 s = start; s != kEndOfChain && (!needed || chain->size() < *needed); s = table[s]) {
            if (s >= limit || s >= table.size() || s >= used.size())
                return what + QStringLiteral("超出文件范围：其第 %1 个扇区是扇区 %2").arg(chain->size() + 1).arg(s);
            if (used[s])
                return what + QStringLiteral("的扇区链循环或与其他链交叉：其第 %1 个扇区是扇区 %2").arg(chain->size() + 1).arg(s);
            used[s] = true;
            chain->push_back(s);
        }
        return std::nullopt;
    }

    Fault followSectors(quint32 start, const QString& what, std::vector<quint32>* chain,
                        std::optional<quint64> needed = std::nullopt) {
        return follow(start, fat_, sectorCount_, used_, what, chain, needed);
    }

    // The entries of an allocation table's sector, appended to the table.
    void appendTable(quint32 sector, std::vector<quint32>* table) const {
        for (quint32 i = 0; i < entriesPerSector(); ++i)
            table->push_back(u32(sectorOffset(sector) + 4 * i));
    }

    // The links a stream of `size` bytes needs in units of `unit` bytes.
    static quint64 linksFor(quint64 size, quint32 unit) { return (size + unit - 1) / unit; }

    // The sector allocation table, listed in the header and the chain of extension sectors: only as many
    // sectors as describe the file (more counted describe nothing, so are no damage).
    Fault readAllocationTable() {
        const quint32 fatSectors = u32(0x2C);
        const QString what = QStringLiteral("扇区分配表");
        if (fatSectors == 0)
            return what + QStringLiteral("的扇区数为 0");
        if (version_ == 3 && u32(0x28) != 0)
            return QStringLiteral("目录扇区数不对");
        const quint32 needed = std::min(fatSectors, (sectorCount_ + entriesPerSector() - 1) / entriesPerSector());
        std::vector<quint32> locations;
        for (int i = 0; i < kHeaderDifatEntries && locations.size() < needed; ++i)
            locations.push_back(u32(0x4C + 4 * i));
        const quint32 extensionSectors = u32(0x48);
        if (extensionSectors > sectorCount_)
            return what + QStringLiteral("的扩展扇区数不对");
        quint32 next = u32(0x44);
        for (quint32 n = 0; n < extensionSectors && locations.size() < needed; ++n) {
            if (auto fault = take(next, what + QStringLiteral("的扩展扇区")))
                return fault;
            const qsizetype at = sectorOffset(next);
            for (quint32 i = 0; i + 1 < entriesPerSector() && locations.size() < needed; ++i)
                locations.push_back(u32(at + 4 * i));
            next = u32(at + 4 * qsizetype(entriesPerSector() - 1));
        }
        if (locations.size() < needed)
            return what + QStringLiteral("的扩展扇区不足");
        fat_.reserve(std::size_t(needed) * entriesPerSector());
        for (const quint32 sector : locations) {
            if (auto fault = take(sector, what))
                return fault;
            appendTable(sector, &fat_);
        }
        return std::nullopt;
    }

    // The directory: its chain, and every entry with a name of sane length, a known type and links
    // to entries that exist.
    Fault readDirectory() {
        std::vector<quint32> chain;
        if (auto fault = followSectors(u32(0x30), QStringLiteral("目录"), &chain))
            return fault;
        if (chain.empty())
            return QStringLiteral("目录为空");
        const qsizetype perSector = sectorSize_ / kDirectoryEntrySize;
        const quint32 count = quint32(chain.size() * perSector);
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = sectorOffset(chain[i / perSector]) + (i % perSector) * kDirectoryEntrySize;
            Entry e;
            e.nameLength = u16(at + 64);
            e.type = u8(at + 66);
            if (e.nameLength > 64 || e.nameLength % 2 != 0)
                return QStringLiteral("目录项的名称长度不对：第 %1 项").arg(i);
            if (e.type != Unused && e.type != Storage && e.type != Stream && e.type != Root)
                return QStringLiteral("目录项的类型不对：第 %1 项").arg(i);
            if ((i == 0) != (e.type == Root))
                return QStringLiteral("目录的根项不对：第 %1 项").arg(i);
            if (e.type != Unused) {
                for (const qsizetype link : {68, 72, 76}) {
                    const quint32 id = u32(at + link);
                    if (id != kNoStream && id >= count)
                        return QStringLiteral("目录项的链接超出目录范围：第 %1 项").arg(i);
                }
                e.left = u32(at + 68);
                e.right = u32(at + 72);
                e.child = u32(at + 76);
            }
            e.start = u32(at + 116);
            e.size = u32(at + 120);
            if (version_ == 4 && u32(at + 124) != 0)
                return QStringLiteral("数据流的大小不对：第 %1 项").arg(i);
            // The name as readers decode it: its length in bytes, up to the first NUL.
            for (qsizetype c = 0; c < e.nameLength && u16(at + c) != 0; c += 2)
                e.name += QChar(u16(at + c));
            entries_.push_back(e);
        }
        return std::nullopt;
    }

    // The mini stream (held by the root entry) and its allocation table.
    Fault readMiniStream() {
        const Entry& root = entries_.front();
        if (root.size > 0) {
            if (auto fault = followSectors(root.start, QStringLiteral("小数据流"), &miniStream_, linksFor(root.size, sectorSize_)))
                return fault;
            if (quint64(miniStream_.size()) * sectorSize_ < root.size)
                return QStringLiteral("小数据流比其大小短");
        }
        const quint32 miniFatSectors = u32(0x40);
        const quint32 miniFatStart = u32(0x3C);
        const QString what = QStringLiteral("小扇区分配表");
        if (miniFatSectors > quint64(root.size) / kMiniSectorSize / entriesPerSector() + 1)
            return what + QStringLiteral("的扇区数不对");
        std::vector<quint32> chain;
        if (miniFatSectors > 0 || miniFatStart != kEndOfChain) {
            if (auto fault = followSectors(miniFatStart, what, &chain))
                return fault;
        }
        if (chain.size() < miniFatSectors)
            return what + QStringLiteral("比其扇区数短");
        for (const quint32 sector : chain)
            appendTable(sector, &miniFat_);
        miniUsed_.assign(root.size / kMiniSectorSize, false);
        return std::nullopt;
    }

    // The entries of the root storage (directory entry 0, whatever its name): the tree of siblings under
    // its first child, each entry taken once however the links run.
    std::vector<quint32> rootEntries() const {
        std::vector<quint32> found;
        std::vector<bool> seen(entries_.size(), false);
        std::vector<quint32> pending{entries_.front().child};
        while (!pending.empty()) {
            const quint32 id = pending.back();
            pending.pop_back();
            if (id >= entries_.size() || seen[id] || entries_[id].type == Unused)
                continue;
            seen[id] = true;
            found.push_back(id);
            pending.push_back(entries_[id].left);
            pending.push_back(entries_[id].right);
        }
        return found;
    }

    // The workbook stream among the root's entries: "Workbook" before "Book", a stream that holds bytes.
    std::optional<quint32> workbookEntry() const {
        const std::vector<quint32> root = rootEntries();
        for (const QLatin1String name : {kWorkbook, kBook}) {
            for (const quint32 id : root) {
                const Entry& e = entries_[id];
                if (isNamed(e.name, name) && e.type == Stream && e.size > 0)
                    return id;
            }
        }
        return std::nullopt;
    }

    // A stream's bytes through its chain of sectors or mini sectors, every byte inside the file; one whose
    // sectors follow one another, as most writers lay them out, is not copied.
    Fault streamBytes(const Entry& e, const std::vector<quint32>& chain, const QString& what) {
        const bool mini = e.size < kMiniStreamCutoff;
        auto outside = [&](qsizetype at, qsizetype n) -> Fault {
            if (at + n <= bytes_.size())
                return std::nullopt;
            const qsizetype end = workbook_.size() + std::max<qsizetype>(0, bytes_.size() - at);
            return what + QStringLiteral("超出文件范围：文件在其第 %1 字节处结束").arg(end);
        };
        const bool inOneRun = std::adjacent_find(chain.begin(), chain.end(),
                                                 [](quint32 a, quint32 b) { return b != a + 1; }) == chain.end();
        if (!mini && !chain.empty() && inOneRun) {
            if (auto fault = outside(sectorOffset(chain.front()), e.size))
                return fault;
            workbook_ = QByteArray::fromRawData(bytes_.constData() + sectorOffset(chain.front()), e.size);
            return std::nullopt;
        }
        workbook_.reserve(e.size);
        for (const quint32 s : chain) {
            const qsizetype n = std::min<qsizetype>(mini ? kMiniSectorSize : sectorSize_, qsizetype(e.size) - workbook_.size());
            if (n <= 0)
                break;
            qsizetype at = sectorOffset(s);
            if (mini) {
                // Inside the mini stream, whose sectors were checked to cover its size.
                const quint64 inMini = quint64(s) * kMiniSectorSize;
                at = sectorOffset(miniStream_[std::size_t(inMini / sectorSize_)]) + qsizetype(inMini % sectorSize_);
            }
            if (auto fault = outside(at, n))
                return fault;
            workbook_.append(bytes_.constData() + at, n);
        }
        return std::nullopt;
    }

    const QByteArray& bytes_;
    quint16 version_ = 0;
    quint32 sectorSize_ = 0;
    quint32 sectorCount_ = 0;
    std::vector<bool> used_;
    std::vector<quint32> fat_;
    std::vector<Entry> entries_;
    std::vector<quint32> miniStream_;
    std::vector<quint32> miniFat_;
    std::vector<bool> miniUsed_;
    QByteArray workbook_;
};

} // namespace

bool isCompoundFile(QByteArrayView bytes) {
    return bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

bool isSoundCompoundFile(const QByteArray& bytes, QString* fault, QByteArray* workbook) {
    Checker checker(bytes);
    Fault found = checker.checkDirectory();
    if (!found)
        found = checker.readWorkbook();
    if (found && fault)
        *fault = QStringLiteral("文件结构已损坏（%1）。").arg(*found);
    if (!found && workbook)
        *workbook = std::move(checker.workbook());
    return !found;
}

bool isEncryptedPackage(const QByteArray& bytes) {
    Checker checker(bytes);
    checker.checkDirectory();
    return checker.holdsEncryptedPackage();
}

} // namespace qm
