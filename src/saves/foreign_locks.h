#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Other programs' hold on a file: the lock file a spreadsheet program keeps beside a file it has open,
// and the locks a program takes on the open file itself. A save honours both.
namespace qm {

// Who holds a file open, as the lock file beside it says; what it does not say is empty or invalid.
struct LockFileOwner {
    QString lockFile; // the lock file's path
    QString program;  // "LibreOffice" or "Microsoft Office"
    QString user;     // the name the user gave the program, else the system's name of the user
    QString machine;
    QDateTime since;  // when the file was opened (else when the lock file was last written)
};

// Asked when the file a save is about to read or replace is open in another program: true writes all the
// same (the other program's next save puts back what it opened over what this save wrote).
using LockFileQuestion = std::function<bool(const LockFileOwner&)>;

// The lock file beside the file `name` of the opened folder, if any: LibreOffice's ".~lock.NAME#" or Microsoft
// Office's owner file "~$NAME", opened without following a link and read as far as kMaxLockFileBytes; one that
// cannot be read still counts, its owner unknown.
std::optional<LockFileOwner> findLockFile(int folder, const QString& folderPath, const QByteArray& name);

// The owner named by the bytes of a LibreOffice lock file, and by those of an Office owner file.
LockFileOwner readLibreOfficeLockFile(const QByteArray& bytes);
LockFileOwner readOfficeOwnerFile(const QByteArray& bytes);

// Says in Chinese who has the file open ("“NAME”已在 LibreOffice 中打开。"), then each field known on a line
// of its own after CR LF.
QString lockFileText(const QString& fileName, const LockFileOwner& owner);

// Whether another program holds a POSIX record lock (fcntl, lockf) or an open-file-description lock on any
// part of the open file.
bool heldByAnotherProgram(int fd);

} // namespace qm
