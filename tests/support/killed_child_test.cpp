// A process killed before it removed its temporary file (as a save killed part-way leaves a library's)
// leaves it in the test program's own temporary folder, never in the one the suite was started with:
// leaves_nothing.sh runs this program and fails on anything left there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

TEST(KilledChild, LeavesItsTemporaryFileInTheRunsOwnFolder) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Made as a library makes it: by name, in the temporary folder the environment gives.
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder ? folder : "/tmp") + "/tmp.XXXXXX";
        if (::mkstemp(name.data()) < 0)
            ::_exit(1);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child could not make its file";
}
