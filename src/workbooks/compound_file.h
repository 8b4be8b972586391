#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qm {

// Whether the bytes start as a compound file does (its signature).
bool isCompoundFile(QByteArrayView bytes);

// Reads a compound file, the container of legacy .xls workbooks, checking only what reading the workbook
// takes: the header, the allocation tables, the directory and the workbook stream's chain, each inside the
// file, free of loops and long enough (other streams' chains are not followed, a last sector cut short
// reads as padded, surplus allocation-table sectors are no damage). False with the fault, a sentence naming
// the structure and where, in `fault`; else `workbook` receives the stream "Workbook" (Excel 97 on), or
// else "Book" (Excel 5 and 95), referring to the bytes of `bytes` where its sectors follow one another.
bool isSoundCompoundFile(const QByteArray& bytes, QString* fault = nullptr, QByteArray* workbook = nullptr);

// Whether the compound file holds an .xlsx encrypted with a password: the streams EncryptionInfo and
// EncryptedPackage among the root storage's own (not an embedded object's), and no workbook stream there.
bool isEncryptedPackage(const QByteArray& bytes);

} // namespace qm
