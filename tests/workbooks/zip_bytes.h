#pragma once

// Zip packages laid out byte by byte, each entry as a case spoils it, for the tests of what the reader
// makes of a package's records.

#include "little_endian.h"

#include <QByteArray>

#include <zlib.h>

#include <optional>
#include <vector>

namespace zip_bytes {

inline QByteArray le16(quint16 v) { return littleEndian(v); }
inline QByteArray le32(quint32 v) { return littleEndian(v); }
inline QByteArray le64(quint64 v) { return littleEndian(v); }
inline quint32 crcOf(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// `data` as a raw Deflate stream at the fastest level, ended (or, with Z_SYNC_FLUSH, to be gone on with).
inline QByteArray deflated(const QByteArray& data, int flush = Z_FINISH) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// An entry of a zip package, its data stored as they are, and how its records are spoiled.
struct Entry {
    QByteArray name;
    QByteArray data = {};
    quint16 method = 0;                     // as both headers give it
    std::optional<quint32> size = {};       // the sizes both headers give, in place of the data's
    std::optional<qsizetype> headerOf = {}; // stands in the local header of that entry before it, holding no data of its own
    bool zip64Marked = false;               // both sizes marked 0xFFFFFFFF in its record, given in its zip64 block
    QByteArray zip64 = {};                  // what its zip64 block holds (none: no block)
    bool localCrcDiffers = false;           // the local header's CRC is not the record's
    std::optional<QByteArray> crcFrom = {}; // both headers give the CRC of these bytes, not of the data
    std::optional<quint32> inflated = {};   // the size once inflated both headers give, where it is not `size`
    QByteArray localExtra = {};             // its local header's extra field
};

// A zip package of the entries in order: each a local header and its data, then the central directory
// and its end record.
inline QByteArray zipOf(const std::vector<Entry>& entries) {
    QByteArray body, directory;
    std::vector<quint32> headers;
    for (const Entry& e : entries) {
        const quint32 crc = crcOf(e.crcFrom.value_or(e.data));
        const quint32 size = e.size.value_or(quint32(e.data.size()));
        const quint32 inflated = e.inflated.value_or(size);
        if (e.headerOf) {
            headers.push_back(headers[std::size_t(*e.headerOf)]);
        } else {
            headers.push_back(quint32(body.size()));
            body += le32(0x04034B50) + le16(20) + le16(0) + le16(e.method) + le32(0) + le32(e.localCrcDiffers ? ~crc : crc) +
                    le32(size) + le32(inflated) + le16(quint16(e.name.size())) + le16(quint16(e.localExtra.size())) + e.name +
                    e.localExtra + e.data;
        }
        const quint32 recorded = e.zip64Marked ? 0xFFFFFFFF : size;
        const QByteArray extra = e.zip64.isEmpty() ? QByteArray() : le16(0x0001) + le16(quint16(e.zip64.size())) + e.zip64;
        directory += le32(0x02014B50) + le16(20) + le16(20) + le16(0) + le16(e.method) + le32(0) + le32(crc) + le32(recorded) +
                     le32(e.zip64Marked ? 0xFFFFFFFF : inflated) + le16(quint16(e.name.size())) + le16(quint16(extra.size())) +
                     le16(0) + le16(0) + le16(0) + le32(0) + le32(headers.back()) + e.name + extra;
    }
    return body + directory + le32(0x06054B50) + le16(0) + le16(0) + le16(quint16(entries.size())) +
           le16(quint16(entries.size())) + le32(quint32(directory.size())) + le32(quint32(body.size())) + le16(0);
}

} // namespace zip_bytes
