#pragma once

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
// holds no record for `name`.
std::optional<OverrideRecord> readOverride(const QString& path, QStringView name);

// Writes the whole file anew with the record added at the end, in the encoding the file is read in (a
// new file, or one in ASCII alone, in GBK); the old bytes stay as they were. The old file stays as it
// was when it cannot be read as text or the write fails. Returns whether the record was written.
bool appendOverride(const QString& path, const OverrideRecord& record, QString* error = nullptr);

} // namespace qm::storm
