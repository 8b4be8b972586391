#include "saves/machine_identity.h"

#include "saves/file_reads.h"

#include <QCryptographicHash>
#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace qm {

namespace {

// The longest digest of a machine or boot id a name tag is read with.
constexpr qsizetype kMaxDigestLength = 64;

// The first `size` bytes at most of a small system file; empty where it cannot be read.
QByteArray systemFileStart(const QByteArray& path, qint64 size) {
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return file.isOpen() ? readFileStart(file.get(), size).value_or(QByteArray()) : QByteArray();
}

// The first line of a small system file, without its line end; empty where it cannot be read.
QByteArray systemFileLine(const QByteArray& path) {
    return systemFileStart(path, 256).split('\n').value(0).trimmed();
}

// A digest of one of the system's ids, keyed for this program.
QByteArray idDigest(const QByteArray& kind, const QByteArray& id) {
    if (id.isEmpty())
        return {};
    return QCryptographicHash::hash("quillmere " + kind + ' ' + id, QCryptographicHash::Sha256).toHex().left(32);
}

// The process namespace of this process, as the system names it ("pid:[NUMBER]").
QByteArray processNamespace() {
    char link[128];
    const ssize_t got = ::readlink("/proc/self/ns/pid", link, sizeof link);
    return got > 0 ? QByteArray(link, got) : QByteArray();
}

// When the process started, in clock ticks after the boot (field 22 of /proc/PID/stat); empty where unread.
QByteArray processStart(qint64 pid) {
    const QByteArray stat = systemFileStart("/proc/" + QByteArray::number(pid) + "/stat", 1024);
    if (stat.isEmpty())
        return {};
    // The fields after the program's name, which is in brackets and may hold anything.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(19);
}

bool isDigits(const QByteArray& text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return !text.isEmpty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), isDigit);
}

bool isDigest(const QByteArray& text) {
    return !text.isEmpty() && text.size() <= kMaxDigestLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

} // namespace

MachineIdentity thisMachine() {
    if (machineForTests)
        return *machineForTests;
    QByteArray id = systemFileLine("/etc/machine-id");
    if (id.isEmpty())
        id = systemFileLine("/var/lib/dbus/machine-id");
    const QString host = QSysInfo::machineHostName();
    // The boot's start as /proc/stat's btime gives it, read afresh as it moves with the clock when that is set.
    timespec now {}, sinceBoot {};
    const qint64 bootStart = ::clock_gettime(CLOCK_REALTIME, &now) == 0 && ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) == 0
                                 ? qint64(now.tv_sec) - sinceBoot.tv_sec - (now.tv_nsec < sinceBoot.tv_nsec ? 1 : 0)
                                 : 0;
    return {host, id.isEmpty() ? idDigest("host", host.toUtf8()) : idDigest("machine", id),
            idDigest("boot", systemFileLine("/proc/sys/kernel/random/boot_id")), bootStart, id.isEmpty()};
}

ProcessIdentity thisProcess() {
    const MachineIdentity machine = thisMachine();
    const qint64 pid = ::getpid();
    return {machine.host, machine.machine, machine.boot, processNamespace(), processStart(pid), pid};
}

bool isOfThisMachine(const ProcessIdentity& process) {
    const MachineIdentity machine = thisMachine();
    const QByteArray space = processNamespace();
    return !machine.machine.isEmpty() && !machine.boot.isEmpty() && !space.isEmpty() && process.pid > 0 &&
           process.machine == machine.machine && process.boot == machine.boot && process.space == space;
}

bool isThisProcess(const ProcessIdentity& process) {
    const ProcessIdentity self = thisProcess();
    return isOfThisMachine(process) && process.pid == self.pid && !self.start.isEmpty() && process.start == self.start;
}

bool isGone(const ProcessIdentity& process) {
    if (!isOfThisMachine(process))
        return false;
    if (::kill(pid_t(process.pid), 0) != 0 && errno == ESRCH)
        return true;
    const QByteArray start = processStart(process.pid);
    return !start.isEmpty() && !process.start.isEmpty() && start != process.start;
}

bool mayBeThisMachineRenamed(const ProcessIdentity& process) {
    const MachineIdentity machine = thisMachine();
    return machine.byHostName && !machine.boot.isEmpty() && process.boot == machine.boot && process.machine != machine.machine;
}

bool runsThisProgram(qint64 pid) {
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    struct stat theirs {}, ours {};
    if (::stat((proc + "/exe").constData(), &theirs) == 0 && ::stat("/proc/self/exe", &ours) == 0 &&
        theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino)
        return true;
    // An instance started before the program was installed anew runs a file since replaced, under its name.
    const QByteArray name = systemFileLine(proc + "/comm");
    return name.isEmpty() || name == systemFileLine("/proc/self/comm");
}

QString programName(qint64 pid) {
    return QString::fromUtf8(systemFileLine("/proc/" + QByteArray::number(pid) + "/comm"));
}

QByteArray processNameTag(const ProcessIdentity& process) {
    if (!isDigest(process.machine) || !isDigest(process.boot) || process.pid <= 0)
        return {};
    // The namespace by its number, "0" where it or the start is not known.
    QByteArray space = process.space;
    if (space.startsWith("pid:[") && space.endsWith(']'))
        space = space.mid(5, space.size() - 6);
    return process.machine + '.' + process.boot + '.' + (isDigits(space) ? space : QByteArray("0")) + '.' +
           QByteArray::number(process.pid) + '.' + (isDigits(process.start) ? process.start : QByteArray("0"));
}

std::optional<ProcessIdentity> processFromNameTag(const QByteArray& tag) {
    const QList<QByteArray> fields = tag.split('.');
    if (fields.size() != 5 || !isDigest(fields[0]) || !isDigest(fields[1]) || !isDigits(fields[2]) || !isDigits(fields[3]) ||
        !isDigits(fields[4]))
        return std::nullopt;
    ProcessIdentity process;
    process.machine = fields[0];
    process.boot = fields[1];
    if (fields[2] != "0")
        process.space = "pid:[" + fields[2] + ']';
    bool ok = false;
    process.pid = fields[3].toLongLong(&ok);
    if (!ok || process.pid <= 0)
        return std::nullopt;
    if (fields[4] != "0")
        process.start = fields[4];
    return process;
}

} // namespace qm
