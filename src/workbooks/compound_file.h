#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qm {

// Whether the bytes start as a compound file does (its signature).
bool isCompoundFile(QByteArrayView bytes);

// Reads a compound file, the container of legacy .xls workbooks, checking as it goes what it takes to
// read the workbook: the header (signature, byte order, version with its sector size, mini sector
// size), the sector allocation table and its chain of extension sectors, the directory chain and its
// entries, and the workbook stream's chain (with the mini stream and its table where the stream lies
// there), each lying inside the file, free of loops and long enough for its size. The chains of the
// file's other streams are not followed, a last sector cut short reads as padded with zeros as far as
// no stream's bytes lie past the end, and a header that counts more allocation-table sectors than the
// file needs is no damage. False with the fault (in Chinese, naming the structure and where) in
// `fault` when the file cannot be read; when it can, `workbook` receives the bytes of its workbook
// stream: the stream "Workbook" among the root storage's streams (written by Excel 97 and later), else
// "Book" (Excel 5 and 95). A file that holds both, as some programs write them, is read from
// "Workbook". Where the stream's sectors follow one another in the file, `workbook` refers to those
// bytes of `bytes` and is valid while they are.
bool isSoundCompoundFile(const QByteArray& bytes, QString* fault = nullptr, QByteArray* workbook = nullptr);

// Whether the compound file holds an encrypted Office Open XML package (the streams EncryptionInfo and
// EncryptedPackage among the root storage's own, and no workbook stream there): how a spreadsheet
// program saves an .xlsx protected by a password. Streams of those names inside a storage of their own
// (an object embedded in a workbook) do not count.
bool isEncryptedPackage(const QByteArray& bytes);

} // namespace qm
