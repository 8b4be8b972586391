#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Who made a file that several machines may see (a turn file, a journal entry in a shared home): the machine,
// boot and process, so that only a process of this machine and boot is looked for, and one gone is told apart.
namespace qm {

// Who this machine is: its host name, digests of its machine and boot ids (which stay private), when this boot
// began by its clock (0 where not known); without a machine id (a container), named by its host name instead.
struct MachineIdentity {
    QString host;
    QByteArray machine;
    QByteArray boot;
    qint64 bootStart = 0;
    bool byHostName = false;
};
// For tests that stand for several machines in one: who this machine is; empty otherwise.
inline std::optional<MachineIdentity> machineForTests;
MachineIdentity thisMachine();

// A process of a machine: its number names it only within its process namespace (`space`), and with the
// time it started (`start`, in clock ticks after the boot) it is told from a later one given that number.
struct ProcessIdentity {
    QString host;
    QByteArray machine, boot, space, start;
    qint64 pid = 0;
};
ProcessIdentity thisProcess();

// Whether the process is one this machine can look for: the same machine, boot and process namespace.
bool isOfThisMachine(const ProcessIdentity& process);
bool isThisProcess(const ProcessIdentity& process);
// Whether the process, one this machine can look for, is gone: none has its number, or one of another start.
bool isGone(const ProcessIdentity& process);
// Whether a process that names another machine may be this one under an earlier host name: this machine is
// named by its host name, and the process ran in this boot (of the kernel a container shares).
bool mayBeThisMachineRenamed(const ProcessIdentity& process);
// Whether a process of this machine runs this program: its executable is this process's, or its name is;
// true where neither can be read. The name of the program it runs, empty where it cannot be read.
bool runsThisProgram(qint64 pid);
QString programName(qint64 pid);

// The process as part of a name: "MACHINE.BOOT.SPACE.PID.START", letters and digits only, so that every file
// system takes it; empty where the machine or boot is not known. processFromNameTag reads it back.
QByteArray processNameTag(const ProcessIdentity& process);
std::optional<ProcessIdentity> processFromNameTag(const QByteArray& tag);

} // namespace qm
