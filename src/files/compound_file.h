#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// Reads a compound file, the container of legacy .xls workbooks, checking its structure as it goes:
// the header (signature, byte order, version with its sector size, mini sector size), the sector
// allocation table and its chain of extension sectors, the directory chain and its entries, the mini
// stream and its table, and the chain of every stream, each lying inside the file, free of loops and
// long enough for its size. False with the fault (in Chinese) in `fault` when the file is not sound;
// when it is, `workbook` receives the bytes of its workbook stream: the stream "Workbook" among the
// root storage's streams (written by Excel 97 and later), else "Book" (Excel 5 and 95). A file that
// holds both, as some programs write them, is read from "Workbook". Where the stream's sectors follow
// one another in the file, `workbook` refers to those bytes of `bytes` and is valid while they are.
bool isSoundCompoundFile(const QByteArray& bytes, QString* fault = nullptr, QByteArray* workbook = nullptr);

// Whether the compound file holds an encrypted Office Open XML package (its streams EncryptionInfo
// and EncryptedPackage): how a spreadsheet program saves an .xlsx protected by a password.
bool isEncryptedPackage(const QByteArray& bytes);

} // namespace qm
