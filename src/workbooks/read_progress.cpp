#include "workbooks/read_progress.h"

namespace qm::sheet::detail {

namespace {

thread_local FollowedRead* followed = nullptr;

// Rows between two questions to the follower: often enough to stop within moments, seldom enough to cost nothing.
constexpr int kCallsPerQuestion = 256;

} // namespace

FollowedRead::FollowedRead(const ReadProgress& progress) : progress_(progress), outer_(followed) {
    followed = this;
}

FollowedRead::~FollowedRead() {
    followed = outer_;
}

bool readGoesOn(qint64 done, qint64 total) {
    FollowedRead* read = followed;
    if (!read || !read->progress_)
        return true;
    if (read->stopped_)
        return false;
    if (read->calls_++ % kCallsPerQuestion != 0)
        return true;
    const double share = done >= 0 && total > 0 ? double(done) / double(total) : -1;
    read->stopped_ = !read->progress_(share);
    return !read->stopped_;
}

} // namespace qm::sheet::detail
