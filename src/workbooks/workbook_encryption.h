#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// Legacy workbooks encrypted after their FILEPASS record under the default password "VelvetSweatshop", as
// a spreadsheet program protects a workbook's structure, and every program opens it without asking.
namespace qm::biff {

// The key stream of a workbook stream encrypted with RC4 or CryptoAPI RC4 under the default password,
// for the records after FILEPASS to be decrypted as they are read, the stream never copied.
class StreamCipher {
public:
    // The cipher of the stream whose FILEPASS record stands at `filePass`; nothing for another password,
    // XOR obfuscation (the only one before Excel 97: `rc4Known` false) or an encryption not known, and
    // for a damaged record, `damage` then saying so in a clause.
    static std::optional<StreamCipher> withDefaultPassword(const QByteArray& stream, qsizetype filePass, bool rc4Known,
                                                           QString* damage);

    // Where the encrypted records start: just past the FILEPASS record.
    qsizetype start() const { return start_; }

    // How many of the first bytes of a record's data the format leaves in clear: all of BOF, FILEPASS and
    // a few records of shared workbooks, the four of a SHEET record giving its substream's place, else none.
    static qsizetype clearBytes(quint16 type, qsizetype size);

    // Decrypts in place `n` bytes that stand at `at` in the stream.
    void decrypt(qsizetype at, char* data, qsizetype n) const;

    // The key of each block of the stream, by its number.
    using BlockKey = std::function<QByteArray(quint32)>;

private:
    static constexpr qsizetype kBlockSize = 1024;

    StreamCipher(BlockKey key, qsizetype start) : key_(std::move(key)), start_(start) {}
    // The key stream of one block of the stream, kept for the reads that follow in the same block.
    const std::array<quint8, kBlockSize>& keyStream(quint32 block) const;

    BlockKey key_;
    qsizetype start_ = 0;
    mutable std::optional<quint32> block_;
    mutable std::array<quint8, kBlockSize> keys_{};
};

} // namespace qm::biff
