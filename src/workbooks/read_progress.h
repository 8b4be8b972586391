#pragma once

#include "workbooks/spreadsheet.h"

#include <QByteArray>
#include <QIODevice>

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

    friend bool readGoesOn(qint64 done, qint64 total);
};

// False once the read followed on this thread is to stop, the reader then giving up at once; `done` of
// `total` tells how far it is. The follower is asked every so many calls: a loop may call it every record.
bool readGoesOn(qint64 done = -1, qint64 total = -1);

// A part's XML as the parser takes it, a small piece at a time, each piece asking readGoesOn whether the
// read goes on (telling how far into the part it is, where `tellsShare`): a stopped read ends the XML
// where it stands, within a cell as between rows, and the parser there.
class FollowedXml : public QIODevice {
public:
    FollowedXml(const QByteArray& xml, bool tellsShare);
    qint64 size() const override { return xml_.size(); }
    // At its end once stopped: the parser, finding the XML cut short there, waits for no more.
    bool atEnd() const override { return stopped_ || QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray xml_;
    bool tellsShare_;
    bool stopped_ = false;
};

} // namespace qm::sheet::detail
