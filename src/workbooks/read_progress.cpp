#include "workbooks/read_progress.h"

#include <algorithm>
#include <cstring>

namespace qm::sheet::detail {

namespace {

thread_local FollowedRead* followed = nullptr;

// Calls between two questions to the follower (a record each, or a piece of XML): often enough to stop
// within moments, seldom enough to cost nothing.
constexpr int kCallsPerQuestion = 256;
// The bytes of XML the parser is handed at a time: about a row of a segment list.
constexpr qint64 kXmlPieceBytes = 256;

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

FollowedXml::FollowedXml(const QByteArray& xml, bool tellsShare) : xml_(xml), tellsShare_(tellsShare) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FollowedXml::readData(char* data, qint64 maxSize) {
    stopped_ = stopped_ || !readGoesOn(pos(), tellsShare_ ? xml_.size() : -1);
    if (stopped_)
        return -1;
    const qint64 piece = std::min({maxSize, kXmlPieceBytes, xml_.size() - pos()});
    std::memcpy(data, xml_.constData() + pos(), size_t(piece));
    return piece;
}

} // namespace qm::sheet::detail
