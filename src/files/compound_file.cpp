#include "files/compound_file.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr qsizetype kHeaderSize = 512;
constexpr int kHeaderDifatEntries = 109;
constexpr qsizetype kDirectoryEntrySize = 128;
constexpr quint32 kMiniStreamCutoff = 4096;
constexpr quint32 kMiniSectorSize = 64;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr QLatin1String kWorkbook("Workbook");
constexpr QLatin1String kBook("Book");

enum EntryType : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// A fault found in the file; the text names the part of the structure that is damaged.
struct Fault {
    QString what;
};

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

    // Whether the directory, as far as a check read it, lists a stream of that name.
    bool hasStream(QStringView name) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [name](const Entry& e) { return e.type == Stream && e.name == name; });
    }

    std::optional<Fault> check() {
        if (bytes_.size() < kHeaderSize)
            return Fault{QStringLiteral("文件过短，没有完整的文件头")};
        if (!bytes_.startsWith(QByteArray::fromRawData(kSignature, 8)))
            return Fault{QStringLiteral("文件头的标识不对")};
        if (u16(0x1C) != 0xFFFE)
            return Fault{QStringLiteral("文件头的字节顺序标记不对")};
        const quint16 version = u16(0x1A);
        const quint16 shift = u16(0x1E);
        if (!((version == 3 && shift == 9) || (version == 4 && shift == 12)))
            return Fault{QStringLiteral("文件版本与扇区大小不符")};
        if (u16(0x20) != 6)
            return Fault{QStringLiteral("小扇区大小不对")};
        if (u32(0x38) != kMiniStreamCutoff)
            return Fault{QStringLiteral("小数据流的界限不对")};
        version_ = version;
        sectorSize_ = quint32(1) << shift;
        if (bytes_.size() < 2 * qsizetype(sectorSize_))
            return Fault{QStringLiteral("文件过短，没有任何扇区")};
        // Only whole sectors count: a sector cut off at the end of the file lies outside it.
        sectorCount_ = quint32(bytes_.size() / sectorSize_ - 1);
        used_.assign(sectorCount_, false);

        if (auto fault = readAllocationTable())
            return fault;
        if (auto fault = readDirectory())
            return fault;
        if (auto fault = readMiniStream())
            return fault;
        return checkStreams();
    }

private:
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(bytes_.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(bytes_.constData() + at); }
    qsizetype sectorOffset(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }
    quint32 entriesPerSector() const { return sectorSize_ / 4; }
    // Names in a compound file compare regardless of the case of letters.
    static bool isNamed(const QString& name, QLatin1String wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; }
    static bool isWorkbookName(const QString& name) { return isNamed(name, kWorkbook) || isNamed(name, kBook); }

    // Marks a sector as belonging to a chain; a sector outside the file, or one that belongs to a
    // chain already (a loop, or two chains sharing it), is a fault.
    std::optional<Fault> take(quint32 sector, const QString& what) {
        if (sector >= sectorCount_)
            return Fault{what + QStringLiteral("超出文件范围")};
        if (used_[sector])
            return Fault{what + QStringLiteral("的扇区链循环或与其他链交叉")};
        used_[sector] = true;
        return std::nullopt;
    }

    // Follows a chain through `table` from `start` to its end, each link below `limit` and taken once
    // in `used`.
    static std::optional<Fault> follow(quint32 start, const std::vector<quint32>& table, quint32 limit,
                                       std::vector<bool>& used, const QString& what, std::vector<quint32>* chain) {
        for (quint32 s = start; s != kEndOfChain; s = table[s]) {
            if (s >= limit || s >= table.size() || s >= used.size())
                return Fault{what + QStringLiteral("超出文件范围")};
            if (used[s])
                return Fault{what + QStringLiteral("的扇区链循环或与其他链交叉")};
            used[s] = true;
            chain->push_back(s);
        }
        return std::nullopt;
    }

    std::optional<Fault> followSectors(quint32 start, const QString& what, std::vector<quint32>* chain) {
        return follow(start, fat_, sectorCount_, used_, what, chain);
    }

    // The sector allocation table: its sectors listed in the header and in the chain of extension
    // sectors, every one inside the file.
    std::optional<Fault> readAllocationTable() {
        const quint32 fatSectors = u32(0x2C);
        const QString what = QStringLiteral("扇区分配表");
        // No more table sectors than it takes to describe the file: a reader keeps every entry.
        if (fatSectors == 0 || fatSectors > sectorCount_ / entriesPerSector() + 1)
            return Fault{what + QStringLiteral("的扇区数不对")};
        if (version_ == 3 && u32(0x28) != 0)
            return Fault{QStringLiteral("目录扇区数不对")};
        // Readers take every listed location that is not free as a table sector, and stop at an end of
        // chain in the extension sectors: past the count, the header lists free sectors only, and an
        // extension sector free or end-of-chain entries only, the latter in the last one.
        std::vector<quint32> locations;
        for (int i = 0; i < kHeaderDifatEntries; ++i) {
            const quint32 sector = u32(0x4C + 4 * i);
            if (quint32(i) < fatSectors)
                locations.push_back(sector);
            else if (sector != kFreeSector)
                return Fault{what + QStringLiteral("的扇区列表不对")};
        }
        const quint32 extensionSectors = u32(0x48);
        if (extensionSectors > sectorCount_)
            return Fault{what + QStringLiteral("的扩展扇区数不对")};
        quint32 next = u32(0x44);
        for (quint32 n = 0; n < extensionSectors; ++n) {
            if (auto fault = take(next, what + QStringLiteral("的扩展扇区")))
                return fault;
            const qsizetype at = sectorOffset(next);
            const bool last = n + 1 == extensionSectors;
            for (quint32 i = 0; i + 1 < entriesPerSector(); ++i) {
                const quint32 sector = u32(at + 4 * i);
                if (locations.size() < fatSectors)
                    locations.push_back(sector);
                else if (sector != kFreeSector && !(last && sector == kEndOfChain))
                    return Fault{what + QStringLiteral("的扇区列表不对")};
            }
            next = u32(at + 4 * qsizetype(entriesPerSector() - 1));
        }
        if (locations.size() < fatSectors)
            return Fault{what + QStringLiteral("的扩展扇区不足")};
        fat_.reserve(std::size_t(fatSectors) * entriesPerSector());
        for (const quint32 sector : locations) {
            if (auto fault = take(sector, what))
                return fault;
            const qsizetype at = sectorOffset(sector);
            for (quint32 i = 0; i < entriesPerSector(); ++i)
                fat_.push_back(u32(at + 4 * i));
        }
        return std::nullopt;
    }

    // The directory: its chain, and every entry with a name of sane length, a known type and links
    // to entries that exist.
    std::optional<Fault> readDirectory() {
        std::vector<quint32> chain;
        if (auto fault = followSectors(u32(0x30), QStringLiteral("目录"), &chain))
            return fault;
        if (chain.empty())
            return Fault{QStringLiteral("目录为空")};
        const qsizetype perSector = sectorSize_ / kDirectoryEntrySize;
        const quint32 count = quint32(chain.size() * perSector);
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = sectorOffset(chain[i / perSector]) + (i % perSector) * kDirectoryEntrySize;
            Entry e;
            e.nameLength = u16(at + 64);
            e.type = quint8(bytes_.at(at + 66));
            if (e.nameLength > 64 || e.nameLength % 2 != 0)
                return Fault{QStringLiteral("目录项的名称长度不对")};
            if (e.type != Unused && e.type != Storage && e.type != Stream && e.type != Root)
                return Fault{QStringLiteral("目录项的类型不对")};
            if ((i == 0) != (e.type == Root))
                return Fault{QStringLiteral("目录的根项不对")};
            if (e.type != Unused) {
                for (const qsizetype link : {68, 72, 76}) {
                    const quint32 id = u32(at + link);
                    if (id != kNoStream && id >= count)
                        return Fault{QStringLiteral("目录项的链接超出目录范围")};
                }
                e.left = u32(at + 68);
                e.right = u32(at + 72);
                e.child = u32(at + 76);
            }
            e.start = u32(at + 116);
            e.size = u32(at + 120);
            if (version_ == 4 && u32(at + 124) != 0)
                return Fault{QStringLiteral("数据流的大小不对")};
            // The name as readers decode it: its length in bytes, up to the first NUL.
            for (qsizetype c = 0; c < e.nameLength && u16(at + c) != 0; c += 2)
                e.name += QChar(u16(at + c));
            entries_.push_back(e);
        }
        return std::nullopt;
    }

    // The mini stream (held by the root entry) and its allocation table.
    std::optional<Fault> readMiniStream() {
        const Entry& root = entries_.front();
        if (root.size > 0) {
            if (auto fault = followSectors(root.start, QStringLiteral("小数据流"), &miniStream_))
                return fault;
            if (quint64(miniStream_.size()) * sectorSize_ < root.size)
                return Fault{QStringLiteral("小数据流比其大小短")};
        }
        const quint32 miniFatSectors = u32(0x40);
        const quint32 miniFatStart = u32(0x3C);
        const QString what = QStringLiteral("小扇区分配表");
        if (miniFatSectors > quint64(root.size) / kMiniSectorSize / entriesPerSector() + 1)
            return Fault{what + QStringLiteral("的扇区数不对")};
        std::vector<quint32> chain;
        if (miniFatSectors > 0 || miniFatStart != kEndOfChain) {
            if (auto fault = followSectors(miniFatStart, what, &chain))
                return fault;
        }
        if (chain.size() < miniFatSectors)
            return Fault{what + QStringLiteral("比其扇区数短")};
        for (const quint32 sector : chain) {
            const qsizetype at = sectorOffset(sector);
            for (quint32 i = 0; i < entriesPerSector(); ++i)
                miniFat_.push_back(u32(at + 4 * i));
        }
        miniUsed_.assign(root.size / kMiniSectorSize, false);
        return std::nullopt;
    }

    // Every stream's chain lies inside the file (or inside the mini stream) and covers its size; the
    // workbook stream is then read through its chain.
    std::optional<Fault> checkStreams() {
        const std::optional<quint32> workbook = workbookEntry();
        std::vector<quint32> workbookChain;
        for (quint32 id = 0; id < entries_.size(); ++id) {
            const Entry& e = entries_[id];
            if (e.type != Stream || e.size == 0)
                continue;
            const QString what = isWorkbookName(e.name) ? QStringLiteral("工作簿数据流") : QStringLiteral("数据流");
            std::vector<quint32> chain;
            if (auto fault = followStream(e, what, &chain))
                return fault;
            if (id == workbook)
                workbookChain = std::move(chain);
        }
        if (!workbook)
            return Fault{QStringLiteral("没有工作簿数据流")};
        workbook_ = streamBytes(entries_[*workbook], workbookChain);
        return std::nullopt;
    }

    std::optional<Fault> followStream(const Entry& e, const QString& what, std::vector<quint32>* chain) {
        const bool mini = e.size < kMiniStreamCutoff;
        const quint32 unit = mini ? kMiniSectorSize : sectorSize_;
        if (auto fault = mini ? follow(e.start, miniFat_, quint32(miniUsed_.size()), miniUsed_, what, chain)
                              : followSectors(e.start, what, chain))
            return fault;
        if (quint64(chain->size()) * unit < e.size)
            return Fault{what + QStringLiteral("比其大小短")};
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

    // A stream's bytes through its chain: sectors of the file, or mini sectors of the mini stream
    // (each at its own place in it), as far as its size. A stream whose sectors follow one another, as
    // most writers lay them out, is not copied: its bytes are those of the file.
    QByteArray streamBytes(const Entry& e, const std::vector<quint32>& chain) const {
        const bool mini = e.size < kMiniStreamCutoff;
        const bool inOneRun = std::adjacent_find(chain.begin(), chain.end(),
                                                 [](quint32 a, quint32 b) { return b != a + 1; }) == chain.end();
        if (!mini && !chain.empty() && inOneRun)
            return QByteArray::fromRawData(bytes_.constData() + sectorOffset(chain.front()), e.size);
        QByteArray out;
        out.reserve(e.size);
        for (const quint32 s : chain) {
            if (mini) {
                // Inside the mini stream, whose sectors were checked to cover its size.
                const quint64 at = quint64(s) * kMiniSectorSize;
                const quint32 sector = miniStream_[std::size_t(at / sectorSize_)];
                out.append(bytes_.constData() + sectorOffset(sector) + at % sectorSize_, kMiniSectorSize);
            } else {
                out.append(bytes_.constData() + sectorOffset(s), sectorSize_);
            }
            if (out.size() >= qsizetype(e.size))
                break;
        }
        out.truncate(e.size);
        return out;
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

bool isSoundCompoundFile(const QByteArray& bytes, QString* fault, QByteArray* workbook) {
    Checker checker(bytes);
    const std::optional<Fault> found = checker.check();
    if (found && fault)
        *fault = QStringLiteral("文件结构已损坏（%1）。").arg(found->what);
    if (!found && workbook)
        *workbook = std::move(checker.workbook());
    return !found;
}

bool isEncryptedPackage(const QByteArray& bytes) {
    Checker checker(bytes);
    checker.check(); // a file without a workbook stream is no sound workbook, but its directory is read
    return checker.hasStream(u"EncryptionInfo") && checker.hasStream(u"EncryptedPackage");
}

} // namespace qm
