#include "workbooks/read_progress.h"

namespace qm::sheet::detail {

namespace {

thread_local FollowedRead* followed = nullptr;

// Calls between two questions to the follower (a record each): often enough to stop within moments,
// seldom enough to cost nothing.
constexpr int kCallsPerQuestion = 256;

} // namespace

FollowedRead::FollowedRead(const ReadProgress& progress) : progress_(progress), outer_(followed) {
    followed = this;
}

FollowedRead::~FollowedRead() {
    followed = outer_;
}

bool FollowedRead::ask(qint64 done, qint64 total) {
    const double share = done >= 0 && total > 0 ? double(done) / double(total) : -1;
    stopped_ = !progress_(share);
    return !stopped_;
}

bool readGoesOn(qint64 done, qint64 total) {
    FollowedRead* read = followed;
    if (!read || !read->progress_)
        return true;
    if (read->stopped_)
        return false;
    return read->calls_++ % kCallsPerQuestion != 0 || read->ask(done, total);
}

bool readGoesOnNow(qint64 done, qint64 total) {
    FollowedRead* read = followed;
    if (!read || !read->progress_)
        return true;
    return !read->stopped_ && read->ask(done, total);
}

} // namespace qm::sheet::detail
