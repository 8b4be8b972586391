#include "workbooks/workbook_encryption.h"

#include "saves/little_endian.h"
#include "workbooks/record_stream.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace qm::biff {

namespace {

// The password a spreadsheet program encrypts with when the user gave none.
constexpr char16_t kDefaultPassword[] = u"VelvetSweatshop";

QByteArray le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray utf16le(const char16_t* text) {
    QByteArray bytes;
    for (; *text; ++text) {
        bytes += char(*text & 0xFF);
        bytes += char(*text >> 8);
    }
    return bytes;
}

class Rc4 {
public:
    explicit Rc4(const QByteArray& key) {
        for (int i = 0; i < 256; ++i)
            s_[std::size_t(i)] = quint8(i);
        const qsizetype length = key.size();
        const char* bytes = key.constData();
        quint8 j = 0;
        for (qsizetype i = 0, k = 0; i < 256; ++i, k = k + 1 == length ? 0 : k + 1) {
            j = quint8(j + s_[std::size_t(i)] + quint8(bytes[k]));
            std::swap(s_[std::size_t(i)], s_[j]);
        }
    }

    quint8 next() {
        ++i_;
        j_ = quint8(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        return s_[quint8(s_[i_] + s_[j_])];
    }

    QByteArray apply(QByteArray data) {
        for (char& c : data)
            c = char(quint8(c) ^ next());
        return data;
    }

private:
    std::array<quint8, 256> s_{};
    quint8 i_ = 0;
    quint8 j_ = 0;
};

// Whether the key of block 0 decrypts the verifier to the value whose hash follows it.
bool verifies(const QByteArray& key, const QByteArray& verifier, const QByteArray& verifierHash,
              QCryptographicHash::Algorithm algorithm) {
    Rc4 cipher(key);
    const QByteArray plain = cipher.apply(verifier);
    return cipher.apply(verifierHash) == QCryptographicHash::hash(plain, algorithm);
}

// RC4 encryption: after its version (1.1), the salt, the encrypted verifier and its encrypted MD5. The
// key: the MD5 of the password in UTF-16 cut to 40 bits, sixteen times with the salt, hashed and cut
// again; each block's key the MD5 of that and the block's number.
constexpr qsizetype kRc4Info = 4 + 3 * 16;

std::optional<StreamCipher::BlockKey> rc4Key(const QByteArray& info) {
    const QByteArray salt = info.mid(4, 16);
    const QByteArray password = QCryptographicHash::hash(utf16le(kDefaultPassword), QCryptographicHash::Md5).left(5);
    const QByteArray stretched = QCryptographicHash::hash((password + salt).repeated(16), QCryptographicHash::Md5).left(5);
    StreamCipher::BlockKey key = [stretched](quint32 block) {
        return QCryptographicHash::hash(stretched + le32(block), QCryptographicHash::Md5);
    };
    if (!verifies(key(0), info.mid(20, 16), info.mid(36, 16), QCryptographicHash::Md5))
        return std::nullopt;
    return key;
}

// CryptoAPI RC4 encryption: after its version (2.2, 3.2 or 4.2), flags and header size, the header (flags,
// a reserved size, RC4, SHA-1, the key's bits, 0 for 40, the provider), then the verifier (salt size 16,
// salt, encrypted verifier, hash size 20, its encrypted SHA-1). The key: the SHA-1 of salt and password
// in UTF-16; each block's the SHA-1 of that and its number, cut to the key's size (40 bits padded to 128).
constexpr qsizetype kVerifierSize = 4 + 16 + 16 + 4 + 20;

// Whether the data holds the header of the size it gives and a verifier after it.
bool holdsCryptoApiInfo(const QByteArray& info) {
    const quint32 headerSize = little32(info, 8);
    return info.size() >= 12 && headerSize >= 32 && quint64(12) + headerSize + kVerifierSize <= quint64(info.size());
}

std::optional<StreamCipher::BlockKey> cryptoApiKey(const QByteArray& info) {
    constexpr quint32 kRc4 = 0x6801;
    constexpr quint32 kSha1 = 0x8004;
    const quint32 headerSize = little32(info, 8);
    const QByteArray header = info.mid(12, headerSize);
    const QByteArray verifier = info.mid(12 + qsizetype(headerSize));
    quint32 keyBits = little32(header, 16);
    if (keyBits == 0)
        keyBits = 40;
    if (little32(header, 8) != kRc4 || little32(header, 12) != kSha1 || keyBits < 40 || keyBits > 128 || keyBits % 8 != 0 ||
        little32(verifier, 0) != 16 || little32(verifier, 36) != 20)
        return std::nullopt;
    const QByteArray salt = verifier.mid(4, 16);
    const QByteArray password = QCryptographicHash::hash(salt + utf16le(kDefaultPassword), QCryptographicHash::Sha1);
    StreamCipher::BlockKey key = [password, keyBits](quint32 block) {
        QByteArray hashed = QCryptographicHash::hash(password + le32(block), QCryptographicHash::Sha1).left(qsizetype(keyBits / 8));
        return keyBits == 40 ? hashed + QByteArray(11, '\0') : hashed;
    };
    if (!verifies(key(0), verifier.mid(20, 16), verifier.mid(40, 20), QCryptographicHash::Sha1))
        return std::nullopt;
    return key;
}

} // namespace

std::optional<StreamCipher> StreamCipher::withDefaultPassword(const QByteArray& stream, qsizetype filePass, bool rc4Known,
                                                             QString* damage) {
    const qsizetype size = little16(stream, filePass + 2);
    const QByteArray data = stream.mid(filePass + 4, size);
    const QString tooShort = QStringLiteral("过短，没有给出其加密所需的全部数据");
    // Before Excel 97, XOR obfuscation alone: a key and the password's hash, two bytes each.
    if (!rc4Known)
        return data.size() < 4 ? refuse(damage, tooShort) : std::nullopt;
    // The encryption's own data: 0 for XOR obfuscation (its key and hash after it), 1 for RC4, then its
    // version, which tells RC4 from CryptoAPI RC4.
    if (data.size() < 2)
        return refuse(damage, QStringLiteral("过短，没有给出加密的方式"));
    const quint16 method = little16(data, 0);
    if (method > 1)
        return refuse(damage, QStringLiteral("给出的加密方式 %1 不是已知的").arg(method));
    // XOR obfuscation's key and hash, RC4's version: two bytes and two.
    if (data.size() < 6)
        return refuse(damage, tooShort);
    if (method == 0)
        return std::nullopt;
    const QByteArray info = data.mid(2);
    const quint16 major = little16(info, 0);
    const quint16 minor = little16(info, 2);
    std::optional<BlockKey> key;
    if (major == 1 && minor == 1) {
        if (info.size() < kRc4Info)
            return refuse(damage, tooShort);
        key = rc4Key(info);
    } else if (major >= 2 && major <= 4 && minor == 2) {
        if (!holdsCryptoApiInfo(info))
            return refuse(damage, tooShort);
        key = cryptoApiKey(info);
    }
    if (!key)
        return std::nullopt;
    return StreamCipher(std::move(*key), filePass + 4 + size);
}

qsizetype StreamCipher::clearBytes(quint16 type, qsizetype size) {
    // BOF, FILEPASS, USREXCL, FILELOCK, INTERFACEHDR, RRDINFO and RRDHEAD.
    switch (type) {
    case Bof: case FilePass: case 0x0194: case 0x0195: case 0x00E1: case 0x0196: case 0x0138:
        return size;
    case BoundSheet:
        return std::min<qsizetype>(4, size);
    default:
        return 0;
    }
}

// Every byte after the FILEPASS record, record headers and records in clear included, takes the key of its
// place in the stream: blocks of 1024 bytes, each under a key of its own.
const std::array<quint8, StreamCipher::kBlockSize>& StreamCipher::keyStream(quint32 block) const {
    if (block_ != block) {
        Rc4 cipher(key_(block));
        for (quint8& k : keys_)
            k = cipher.next();
        block_ = block;
    }
    return keys_;
}

void StreamCipher::decrypt(qsizetype at, char* data, qsizetype n) const {
    while (n > 0) {
        const auto& keys = keyStream(quint32(at / kBlockSize));
        const qsizetype inBlock = at % kBlockSize;
        const qsizetype take = std::min(n, kBlockSize - inBlock);
        for (qsizetype i = 0; i < take; ++i)
            data[i] = char(quint8(data[i]) ^ keys[std::size_t(inBlock + i)]);
        at += take;
        data += take;
        n -= take;
    }
}

} // namespace qm::biff
