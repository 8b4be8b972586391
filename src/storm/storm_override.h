#pragma once

#include "saves/foreign_locks.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// "RFInt.ini": the formula parameters the user has kept for a city or zone, six lines a record (name,
// unit position written as " 0 ", A, C, b, n), GBK text with CR LF line ends, later records winning. A
// file kept in another encoding (UTF-8, or UTF-16 with its mark) stays in it.
namespace qm::storm {

struct OverrideRecord {
    QString name;
    int unit = 0;
    QString A, C, b, n;
};

// The file in the per-user data folder.
QString overrideFilePath();

// The bytes of one record as the file keeps it; a line end inside a value does not make it a line of its own.
QByteArray encodeOverrideRecord(const OverrideRecord& record);

// The last record for `name` in the file's text. Every line not consumed as a value line is compared
// with the name; a matching line takes the next five as its values. A record cut short at the end or
// whose unit line is not 0, 1 or 2 is ignored. Line ends CR LF or LF.
std::optional<OverrideRecord> findOverride(QStringView fileText, QStringView name);

// Reads the file afresh (GB18030, UTF-8 or UTF-16 with its mark); nothing when it does not exist or
// holds no record for `name`, and nothing when it cannot be read (too large, damaged, no regular file),
// `error` then saying why.
std::optional<OverrideRecord> readOverride(const QString& path, QStringView name, QString* error = nullptr);

// Writes the whole file anew with the record added at the end, in the encoding the file is read in (a
// new file, or one in ASCII alone, in GBK); the old bytes stay as they were. Saves take turns, on this
// machine and across machines that share the folder: each holds its turn from the reading to the
// replacement, and waits ten seconds at most for another's, so that no save loses the record of another;
// and the file is replaced only while it is still the one read, unchanged, else read again and the record
// added to what it holds now (a few times at most). The old file stays as it was when it cannot
// be read as text, when the record would take it past the size the program reads (16 MB), when it is
// open in another program that keeps a lock file and `ask` does not answer to write all the same, or
// when the write fails. Returns whether the record was written.
bool appendOverride(const QString& path, const OverrideRecord& record, QString* error = nullptr,
                    const LockFileQuestion& ask = {});

} // namespace qm::storm
