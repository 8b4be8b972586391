// A share of the tests' own: a FUSE file system that passes a folder through as some network shares and
// FUSE file systems do it, libfuse's high-level API without use_ino:
//  - every read is answered short, as a read may be anywhere, not only at the end: by a quarter to three
//    quarters of what the file could give, at most 1 to 4 KB, the two changing from one read to the next
//    (so that two reads asking the same are answered differently);
//  - nodes are numbered by the name they were looked up by: a second name made for a file shows another
//    node than its first, and a name looked up again after it was let go may show a new one;
//  - it knows no rename flags (neither the exchange nor the rename that replaces nothing), as libfuse 2;
//  - with `-o clock_offset=SECONDS` it dates what it writes by a clock of its own, that many seconds from
//    this machine's: the time of last write it gives a file it writes, the time of last change it shows
//    for it, and the times "now" that utimensat asks it to set;
//  - with `-o cache_timeout=SECONDS` it keeps what it saw of each name as sshfs does: the attributes it last
//    read of a name, and the names it last listed in a folder, are its answer for that long, even to a look
//    the kernel passes on as fresh (AT_STATX_FORCE_SYNC), whatever another machine did there since (a file
//    removed still shows, one replaced or written shows as it was); a name it does not know is looked up at
//    once. What it does to a name itself, and an open of it, read it again. Its reads then go through the
//    kernel's page cache, whole, and the kernel keeps names and attributes for FUSE's default second, as
//    sshfs's do, so that a file is read to the size last seen; and, as SFTP tells no link counts, a file
//    shows one name whatever it has;
//  - sent SIGUSR1, it is cut off from the folder it passes through, as a driver that goes on over a stick
//    pulled out: what it saw of names and listings is its answer from then on, however long ago (a name
//    it never saw, and every other request, fail with a read or write error); a file let go is let go,
//    and a sync is answered as done, as by a driver that has no sync of its own (fusefat).
//
//   share_fs SOURCE MOUNTPOINT [-o clock_offset=SECONDS] [-o cache_timeout=SECONDS] [FUSE options]
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Options {
    char* source;
    long long clockOffset;
    int cacheTimeout;
};
Options options;
int base = -1; // the folder passed through

// The files this share wrote, by their node in the folder passed through.
std::mutex writtenMutex;
std::set<std::pair<dev_t, ino_t>> written;

// Cut off from the folder passed through (SIGUSR1).
volatile std::sig_atomic_t cutOff = 0;

void cutOffNow(int) {
    cutOff = 1;
}

// What the share last saw of each name, and of each folder's names, and until when it answers with that.
struct Seen {
    struct stat status;
    timespec until;
};
std::mutex cacheMutex;
std::map<std::string, Seen> seenNames;
std::map<std::string, std::pair<std::vector<std::string>, timespec>> seenListings;

bool caching() {
    return options.cacheTimeout > 0;
}

timespec cachedUntil() {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    now.tv_sec += options.cacheTimeout;
    return now;
}

bool stillKept(const timespec& until) {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec < until.tv_sec || (now.tv_sec == until.tv_sec && now.tv_nsec < until.tv_nsec);
}

std::string folderOf(const char* path) {
    const std::string whole(path);
    const size_t slash = whole.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : whole.substr(0, slash);
}

// What the share answers for the name, where it still keeps what it saw.
bool kept(const char* path, struct stat* status) {
    const std::lock_guard<std::mutex> lock(cacheMutex);
    const auto found = seenNames.find(path);
    if (!caching() || found == seenNames.end() || (!cutOff && !stillKept(found->second.until)))
        return false;
    *status = found->second.status;
    return true;
}

void keep(const char* path, const struct stat& status) {
    if (!caching())
        return;
    const std::lock_guard<std::mutex> lock(cacheMutex);
    seenNames[path] = {status, cachedUntil()};
}

// What the share does to a name itself it sees afresh, and the names of its folder.
void forget(const char* path) {
    if (!caching() || !path)
        return;
    const std::lock_guard<std::mutex> lock(cacheMutex);
    // The names within a folder moved or removed go with it.
    const std::string within = std::string(path) + '/';
    for (auto it = seenNames.lower_bound(within); it != seenNames.end() && it->first.compare(0, within.size(), within) == 0;)
        it = seenNames.erase(it);
    seenNames.erase(path);
    seenListings.erase(path);
    seenListings.erase(folderOf(path));
}

// The name of a path of the share in the folder passed through.
const char* inBase(const char* path) {
    return path[1] ? path + 1 : ".";
}

int result(int value) {
    return value < 0 ? -errno : 0;
}

bool ownClock() {
    return options.clockOffset != 0;
}

// The share's clock now.
timespec shareNow() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += options.clockOffset;
    return now;
}

// Records the file as one this share wrote, and dates its last write by the share's clock.
void wrote(int fd) {
    struct stat status {};
    if (!ownClock() || ::fstat(fd, &status) != 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(writtenMutex);
        written.insert({status.st_dev, status.st_ino});
    }
    const timespec times[2] = {{0, UTIME_OMIT}, shareNow()};
    ::futimens(fd, times);
}

// What made a node through the share owns it, as on a share that gives each user's files their owner.
void ownedByCaller(const char* path) {
    const fuse_context* caller = fuse_get_context();
    ::fchownat(base, inBase(path), caller->uid, caller->gid, AT_SYMLINK_NOFOLLOW);
}

int sfGetattr(const char* path, struct stat* status, fuse_file_info* fi) {
    if (!kept(path, status)) {
        if (cutOff)
            return -EIO;
        const int got = fi ? ::fstat(int(fi->fh), status) : ::fstatat(base, inBase(path), status, AT_SYMLINK_NOFOLLOW);
        if (got != 0)
            return -errno;
        keep(path, *status);
    }
    if (ownClock()) {
        const std::lock_guard<std::mutex> lock(writtenMutex);
        if (written.count({status->st_dev, status->st_ino}))
            status->st_ctim.tv_sec += options.clockOffset;
    }
    if (caching() && S_ISREG(status->st_mode))
        status->st_nlink = 1;
    return 0;
}

int sfReadlink(const char* path, char* buffer, size_t size) {
    const ssize_t got = ::readlinkat(base, inBase(path), buffer, size - 1);
    if (got < 0)
        return -errno;
    buffer[got] = '\0';
    return 0;
}

int sfMknod(const char* path, mode_t mode, dev_t device) {
    forget(path);
    const int made = ::mknodat(base, inBase(path), mode, device);
    if (made == 0)
        ownedByCaller(path);
    return result(made);
}

int sfMkdir(const char* path, mode_t mode) {
    forget(path);
    const int made = ::mkdirat(base, inBase(path), mode);
    if (made == 0)
        ownedByCaller(path);
    return result(made);
}

int sfUnlink(const char* path) {
    forget(path);
    return result(::unlinkat(base, inBase(path), 0));
}

int sfRmdir(const char* path) {
    forget(path);
    return result(::unlinkat(base, inBase(path), AT_REMOVEDIR));
}

int sfSymlink(const char* target, const char* path) {
    forget(path);
    const int made = ::symlinkat(target, base, inBase(path));
    if (made == 0)
        ownedByCaller(path);
    return result(made);
}

int sfRename(const char* from, const char* to, unsigned int flags) {
    // Flags it does not know are refused before the folder is asked.
    if (flags != 0)
        return -EINVAL;
    if (cutOff)
        return -EIO;
    forget(from);
    forget(to);
    return result(::renameat(base, inBase(from), base, inBase(to)));
}

int sfLink(const char* from, const char* to) {
    forget(from);
    forget(to);
    return result(::linkat(base, inBase(from), base, inBase(to), 0));
}

int sfChmod(const char* path, mode_t mode, fuse_file_info* fi) {
    forget(path);
    return result(fi ? ::fchmod(int(fi->fh), mode) : ::fchmodat(base, inBase(path), mode, 0));
}

int sfChown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    forget(path);
    return result(fi ? ::fchown(int(fi->fh), uid, gid) : ::fchownat(base, inBase(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int sfTruncate(const char* path, off_t size, fuse_file_info* fi) {
    forget(path);
    if (fi) {
        if (::ftruncate(int(fi->fh), size) != 0)
            return -errno;
        wrote(int(fi->fh));
        return 0;
    }
    const int fd = ::openat(base, inBase(path), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int cut = ::ftruncate(fd, size) == 0 ? 0 : -errno;
    if (cut == 0)
        wrote(fd);
    ::close(fd);
    return cut;
}

int sfUtimens(const char* path, const timespec times[2], fuse_file_info* fi) {
    forget(path);
    timespec asked[2] = {times[0], times[1]};
    for (timespec& time : asked)
        if (ownClock() && time.tv_nsec == UTIME_NOW)
            time = shareNow();
    const int set = fi ? ::futimens(int(fi->fh), asked) : ::utimensat(base, inBase(path), asked, AT_SYMLINK_NOFOLLOW);
    if (set != 0)
        return -errno;
    struct stat status {};
    if (ownClock() && (fi ? ::fstat(int(fi->fh), &status) : ::fstatat(base, inBase(path), &status, AT_SYMLINK_NOFOLLOW)) == 0) {
        const std::lock_guard<std::mutex> lock(writtenMutex);
        written.insert({status.st_dev, status.st_ino});
    }
    return 0;
}

// An open looks at the name afresh, as sshfs's asks the server for its attributes along with it.
void seenAfresh(const char* path, int fd) {
    struct stat status {};
    forget(path);
    if (caching() && ::fstat(fd, &status) == 0)
        keep(path, status);
}

int sfCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    const int fd = ::openat(base, inBase(path), fi->flags | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    ownedByCaller(path);
    wrote(fd);
    seenAfresh(path, fd);
    return 0;
}

int sfOpen(const char* path, fuse_file_info* fi) {
    const int fd = ::openat(base, inBase(path), fi->flags | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        forget(path);
        return -cause;
    }
    fi->fh = uint64_t(fd);
    if (fi->flags & O_TRUNC)
        wrote(fd);
    seenAfresh(path, fd);
    return 0;
}

// Reads answered so far, which set how short the next answer is.
std::atomic<unsigned> reads{0};

int sfRead(const char*, char* buffer, size_t size, off_t at, fuse_file_info* fi) {
    const ssize_t got = ::pread(int(fi->fh), buffer, size, at);
    if (got < 0)
        return -errno;
    if (caching())
        return int(got);
    const unsigned read = reads++;
    return int(got - std::min<ssize_t>(got * (1 + read % 3) / 4, 1024 * (1 + read % 4)));
}

int sfWrite(const char* path, const char* bytes, size_t size, off_t at, fuse_file_info* fi) {
    forget(path);
    const ssize_t put = ::pwrite(int(fi->fh), bytes, size, at);
    if (put < 0)
        return -errno;
    wrote(int(fi->fh));
    return int(put);
}

int sfStatfs(const char*, struct statvfs* status) {
    return result(::fstatvfs(base, status));
}

int sfRelease(const char*, fuse_file_info* fi) {
    ::close(int(fi->fh));
    return 0;
}

int sfFsync(const char*, int dataOnly, fuse_file_info* fi) {
    if (cutOff)
        return 0;
    return result(dataOnly ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh)));
}

int sfReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (caching()) {
        std::vector<std::string> names;
        {
            const std::lock_guard<std::mutex> lock(cacheMutex);
            const auto found = seenListings.find(path);
            if (found != seenListings.end() && (cutOff || stillKept(found->second.second)))
                names = found->second.first;
        }
        if (!names.empty()) {
            for (const std::string& name : names)
                if (fill(buffer, name.c_str(), nullptr, 0, fuse_fill_dir_flags(0)) != 0)
                    break;
            return 0;
        }
    }
    if (cutOff)
        return -EIO;
    std::vector<std::string> listed;
    const int fd = ::openat(base, inBase(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!folder) {
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        return -cause;
    }
    // A listing also tells the share what each name is now, as an SFTP listing does.
    while (const dirent* entry = ::readdir(folder)) {
        listed.emplace_back(entry->d_name);
        struct stat status {};
        const std::string name = std::string(path[1] ? path : "") + '/' + entry->d_name;
        if (caching() && ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            keep(name.c_str(), status);
        if (fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0)) != 0)
            break;
    }
    ::closedir(folder);
    if (caching()) {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        seenListings[path] = {listed, cachedUntil()};
    }
    return 0;
}

// A request the share answers only from the folder passed through: a read or write error once cut off.
template <auto Operation>
struct Reachable;
template <typename... Arguments, int (*Operation)(Arguments...)>
struct Reachable<Operation> {
    static int call(Arguments... arguments) { return cutOff ? -EIO : Operation(arguments...); }
};

void* sfInit(fuse_conn_info*, fuse_config* config) {
    config->use_ino = 0; // nodes numbered by name
    // Each read answered as this share answers it, and each look passed on to it; where it keeps what it saw, as
    // sshfs, through the page cache, the kernel keeping names and attributes for FUSE's default second.
    config->direct_io = caching() ? 0 : 1;
    if (!caching()) {
        config->entry_timeout = 0;
        config->attr_timeout = 0;
        config->negative_timeout = 0;
    }
    return nullptr;
}

const fuse_opt kOptions[] = {{"clock_offset=%lld", offsetof(Options, clockOffset), 0},
                             {"cache_timeout=%d", offsetof(Options, cacheTimeout), 0},
                             FUSE_OPT_END};

int takeSource(void*, const char* argument, int key, fuse_args*) {
    if (key == FUSE_OPT_KEY_NONOPT && !options.source) {
        options.source = ::strdup(argument);
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    fuse_args arguments = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&arguments, &options, kOptions, takeSource) != 0 || !options.source) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [-o clock_offset=SECONDS] [-o cache_timeout=SECONDS] [FUSE options]\n", argv[0]);
        return 2;
    }
    base = ::open(options.source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) {
        std::perror(options.source);
        return 1;
    }
    fuse_operations operations {};
    operations.getattr = sfGetattr;
    operations.readlink = Reachable<sfReadlink>::call;
    operations.mknod = Reachable<sfMknod>::call;
    operations.mkdir = Reachable<sfMkdir>::call;
    operations.unlink = Reachable<sfUnlink>::call;
    operations.rmdir = Reachable<sfRmdir>::call;
    operations.symlink = Reachable<sfSymlink>::call;
    operations.rename = sfRename;
    operations.link = Reachable<sfLink>::call;
    operations.chmod = Reachable<sfChmod>::call;
    operations.chown = Reachable<sfChown>::call;
    operations.truncate = Reachable<sfTruncate>::call;
    operations.open = Reachable<sfOpen>::call;
    operations.read = Reachable<sfRead>::call;
    operations.write = Reachable<sfWrite>::call;
    operations.statfs = Reachable<sfStatfs>::call;
    operations.release = sfRelease;
    operations.fsync = sfFsync;
    operations.readdir = sfReaddir;
    operations.init = sfInit;
    operations.create = Reachable<sfCreate>::call;
    operations.utimens = Reachable<sfUtimens>::call;
    struct sigaction cut {};
    cut.sa_handler = cutOffNow;
    cut.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &cut, nullptr);
    const int ended = fuse_main(arguments.argc, arguments.argv, &operations, nullptr);
    fuse_opt_free_args(&arguments);
    return ended;
}
