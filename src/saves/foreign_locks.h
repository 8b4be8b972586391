#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Other programs' hold on a file, which a save honours: a lock file beside it, and locks on the file itself.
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

// The lock file beside the file `name` of the opened folder, if any: LibreOffice's ".~lock.NAME#" or Office's
// "~$NAME", read without following a link; one that cannot be read still counts, its owner unknown.
std::optional<LockFileOwner> findLockFile(int folder, const QString& folderPath, const QByteArray& name);

LockFileOwner readLibreOfficeLockFile(const QByteArray& bytes);
LockFileOwner readOfficeOwnerFile(const QByteArray& bytes);

// Who has the file open, in Chinese ("“NAME”已在 LibreOffice 中打开。"), then each field known on a line of its own.
QString lockFileText(const QString& fileName, const LockFileOwner& owner);

// Whether another program holds a POSIX record or open-file-description lock on any part of the open file.
bool heldByAnotherProgram(int fd);

} // namespace qm
