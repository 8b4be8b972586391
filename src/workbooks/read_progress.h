#pragma once

#include "workbooks/spreadsheet.h"

// The follower of the workbook read running on this thread (readWorksheet's `progress`), for the
// readers' loops to tell how far they are and to learn whether to stop.
namespace qm::sheet::detail {

// While it lives, the reads on this thread report to `progress` (none: nothing is followed).
class FollowedRead {
public:
    explicit FollowedRead(const ReadProgress& progress);
    ~FollowedRead();
    FollowedRead(const FollowedRead&) = delete;
    FollowedRead& operator=(const FollowedRead&) = delete;
    // Whether the follower asked to stop.
    bool stopped() const { return stopped_; }

private:
    const ReadProgress& progress_;
    FollowedRead* outer_;
    int calls_ = 0;
    bool stopped_ = false;

    bool ask(qint64 done, qint64 total);
    friend bool readGoesOn(qint64 done, qint64 total);
    friend bool readGoesOnNow(qint64 done, qint64 total);
};

// False once the read followed on this thread is to stop, the reader then giving up at once; `done` of
// `total` tells how far it is. The follower is asked every so many calls: a loop may call it every record.
bool readGoesOn(qint64 done = -1, qint64 total = -1);
// The same, the follower asked each time: for a step that takes as long as hundreds of records (a piece
// of XML parsed, a megabyte inflated).
bool readGoesOnNow(qint64 done = -1, qint64 total = -1);

} // namespace qm::sheet::detail
