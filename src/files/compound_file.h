#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The workbook stream as FreeXL reads it: the sectors of its chain, whose records start below `size`;
// or, for a stream of up to 4096 bytes in a file with a mini stream, the first `size` bytes of the mini
// stream, where FreeXL takes it from.
struct WorkbookStream {
    QByteArray bytes;
    quint32 size = 0;
    bool inMiniStream = false;
};

// Checks the structure of a compound file, the container of legacy .xls workbooks, before a library
// reads it: the header (signature, byte order, version with its sector size, mini sector size), the
// sector allocation table and its chain of extension sectors, the directory chain and its entries,
// the mini stream and its table, and the chain of every stream, each lying inside the file, free of
// loops and long enough for its size. A library that trusts these blindly reads outside its buffers
// on a damaged file. False with the fault (in Chinese) in `fault` when the file is not sound; when it is,
// `workbook` receives the workbook stream.
bool isSoundCompoundFile(const QByteArray& bytes, QString* fault = nullptr, WorkbookStream* workbook = nullptr);

// Whether the compound file holds an encrypted Office Open XML package (its streams EncryptionInfo
// and EncryptedPackage): how a spreadsheet program saves an .xlsx protected by a password.
bool isEncryptedPackage(const QByteArray& bytes);

} // namespace qm
