#pragma once

#include <QByteArray>

#include <optional>

// Legacy workbooks encrypted record by record after their FILEPASS record. A spreadsheet program
// encrypts a workbook whose structure it protects without asking for a password under the default
// password "VelvetSweatshop", and every program opens it without asking: so is it read here.
namespace qm::biff {

// The workbook stream with the records after the FILEPASS record at `filePass` decrypted, where they
// were encrypted with RC4 or CryptoAPI RC4 under the default password; nothing for another password,
// XOR obfuscation or an encryption this reader does not know.
std::optional<QByteArray> decryptWithDefaultPassword(const QByteArray& stream, qsizetype filePass);

} // namespace qm::biff
