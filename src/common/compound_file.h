#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// Checks the structure of a compound file, the container of legacy .xls workbooks, before a library
// reads it: the header (signature, byte order, version with its sector size, mini sector size), the
// sector allocation table and its chain of extension sectors, the directory chain and its entries,
// the mini stream and its table, and the chain of every stream, each lying inside the file, free of
// loops and long enough for its size. A library that trusts these blindly reads outside its buffers
// on a damaged file. False with the fault (in Chinese) in `fault` when the file is not sound.
bool isSoundCompoundFile(const QByteArray& bytes, QString* fault = nullptr);

} // namespace qm
