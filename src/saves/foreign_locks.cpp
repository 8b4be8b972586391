#include "saves/foreign_locks.h"

#include "saves/file_reads.h"
#include "saves/file_limits.h"
#include "saves/little_endian.h"
#include "saves/text_file.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The first record of a LibreOffice lock file: fields apart by ",", the record ended by ";", and either
// sign (or the escape itself) inside a field escaped by "\".
QStringList lockFileFields(const QByteArray& bytes) {
    QStringList fields;
    QByteArray field;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\\' && i + 1 < bytes.size()) {
            field += bytes.at(++i);
        } else if (c == ',' || c == ';') {
            fields << QString::fromUtf8(field);
            field.clear();
            if (c == ';')
                return fields;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty())
        fields << QString::fromUtf8(field);
    return fields;
}

// Reads the start of the lock file `name`, following no link; its time of last change goes into `changed`.
std::optional<QByteArray> readLockFile(int folder, const QByteArray& name, QDateTime* changed) {
    const FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    *changed = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec);
    return readFileStart(file.get(), kMaxLockFileBytes);
}

// The longest name of a user or a machine shown, in characters.
constexpr qsizetype kMaxShownFieldLength = 64;

// A field of a lock file as plain text of one line: control and format characters and line breaks taken out,
// so that nothing in it can start a line or reorder the question around it, and quotation marks and brackets,
// so that it cannot close the field early; cut to kMaxShownFieldLength characters, never within one.
QString plainField(const QString& field) {
    QString plain;
    for (qsizetype i = 0; i < field.size() && plain.size() <= kMaxShownFieldLength * 4; ++i) {
        const QChar c = field.at(i);
        if (c.isHighSurrogate() && i + 1 < field.size() && field.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, field.at(i + 1));
            ++i;
            if (QChar::category(code) != QChar::Other_Format && QChar::category(code) != QChar::Other_PrivateUse)
                plain += QString::fromUcs4(&code, 1);
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
            continue;
        default:
            if (!QStringView(u"\"'＂＇〃<>＜＞").contains(c))
                plain += c;
        }
    }
    plain = plain.simplified();
    // Cut by characters: a pair of surrogates counts as one.
    qsizetype at = 0;
    for (qsizetype characters = 0; at < plain.size() && characters < kMaxShownFieldLength; ++characters)
        at += plain.at(at).isHighSurrogate() ? 2 : 1;
    return plain.left(at);
}

} // namespace

LockFileOwner readLibreOfficeLockFile(const QByteArray& bytes) {
    const QStringList fields = lockFileFields(bytes);
    LockFileOwner owner;
    owner.program = QStringLiteral("LibreOffice");
    owner.user = plainField(fields.value(0)).isEmpty() ? plainField(fields.value(1)) : plainField(fields.value(0));
    owner.machine = plainField(fields.value(2));
    // The time is written as the machine's local time, day first.
    owner.since = QDateTime::fromString(fields.value(3).trimmed(), QStringLiteral("dd.MM.yyyy hh:mm"));
    return owner;
}

LockFileOwner readOfficeOwnerFile(const QByteArray& bytes) {
    LockFileOwner owner;
    owner.program = QStringLiteral("Microsoft Office");
    // A length byte and the name in the machine's code page, padded to 54 bytes; then the name again
    // in UTF-16, after its length in two bytes (one byte later in the files of some programs).
    if (bytes.isEmpty())
        return owner;
    const int length = quint8(bytes.at(0));
    for (const qsizetype at : {qsizetype(54), qsizetype(55)}) {
        if (at + 2 > bytes.size())
            break;
        const int units = little16(bytes, at);
        if (units == 0 || units > 54 || at + 2 + 2 * units > bytes.size())
            continue;
        QString name;
        for (int i = 0; i < units; ++i)
            name += QChar(little16(bytes, at + 2 + 2 * i));
        if (!name.contains(QChar(0))) {
            owner.user = plainField(name);
            return owner;
        }
    }
    if (length > 0 && length < 54 && length < bytes.size())
        owner.user = plainField(decodeText(bytes.mid(1, length)));
    return owner;
}

std::optional<LockFileOwner> findLockFile(int folder, const QString& folderPath, const QByteArray& name) {
    const struct {
        QByteArray name;
        LockFileOwner (*read)(const QByteArray&);
    } kinds[] = {
        {".~lock." + name + '#', readLibreOfficeLockFile},
        {"~$" + name, readOfficeOwnerFile},
    };
    for (const auto& kind : kinds) {
        // A link or anything else in the name counts: the other program made it.
        struct stat status {};
        if (::fstatat(folder, kind.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        QDateTime changed;
        const std::optional<QByteArray> bytes = readLockFile(folder, kind.name, &changed);
        LockFileOwner owner = kind.read(bytes.value_or(QByteArray()));
        if (!owner.since.isValid())
            owner.since = changed;
        owner.lockFile = folderPath + u'/' + QFile::decodeName(kind.name);
        return owner;
    }
    return std::nullopt;
}

QString lockFileText(const QString& fileName, const LockFileOwner& owner) {
    // Each field on a line of its own after its label: what a field holds stays inside its line.
    QString text = QStringLiteral("“%1”已在 %2 中打开。").arg(fileName, owner.program);
    if (!owner.user.isEmpty())
        text += QStringLiteral("\r\n用户：") + owner.user;
    if (!owner.machine.isEmpty())
        text += QStringLiteral("\r\n计算机：") + owner.machine;
    if (owner.since.isValid())
        text += QStringLiteral("\r\n打开时间：") + owner.since.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return text;
}

bool heldByAnotherProgram(int fd) {
    for (const int command : {F_OFD_GETLK, F_GETLK}) {
        struct flock lock {}; // from the start, of length 0: the whole file
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, command, &lock) == 0 && lock.l_type != F_UNLCK)
            return true;
    }
    return false;
}

} // namespace qm
