#pragma once

// Legacy workbooks laid out byte by byte for the tests: the records of a workbook stream (BIFF5 and
// BIFF8), whole workbook streams of named sheets, and a compound file that holds one.

#include "little_endian.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QtEndian>

#include <array>
#include <utility>
#include <vector>

namespace biff {

inline QByteArray u8(quint8 v) { return QByteArray(1, char(v)); }
inline QByteArray u16(quint16 v) { return littleEndian(v); }
inline QByteArray u32(quint32 v) { return littleEndian(v); }
inline QByteArray f64(double v) { return littleEndian(v); }

inline QByteArray record(quint16 type, const QByteArray& data) { return u16(type) + u16(quint16(data.size())) + data; }
inline QByteArray continuation(const QByteArray& data) { return record(0x003C, data); }

inline QByteArray bof(quint16 version, quint16 kind) { return record(0x0809, u16(version) + u16(kind) + QByteArray(12, '\0')); }
inline QByteArray eof() { return record(0x000A, {}); }

// The characters of a BIFF8 text, two bytes each when `wide`, else the low byte of each.
inline QByteArray characters(const QString& s, bool wide) {
    QByteArray out;
    for (const QChar c : s)
        out += wide ? u16(c.unicode()) : u8(quint8(c.unicode()));
    return out;
}
// A BIFF8 text: its count of characters, its option flags (with `flags` added) and what they announce
// (`options`), then its characters.
inline QByteArray text(const QString& s, bool wide, const QByteArray& options = {}, quint8 flags = 0) {
    return u16(quint16(s.size())) + u8(flags | (wide ? 0x01 : 0x00)) + options + characters(s, wide);
}

inline QByteArray cell(quint16 row, quint16 column) { return u16(row) + u16(column) + u16(0); }
inline QByteArray number(quint16 row, quint16 column, double value) { return record(0x0203, cell(row, column) + f64(value)); }
inline QByteArray rkInteger(quint16 row, quint16 column, qint32 value) {
    return record(0x027E, cell(row, column) + u32(quint32(value) << 2 | 0x02));
}
inline QByteArray label(quint16 row, quint16 column, const QByteArray& string) { return record(0x0204, cell(row, column) + string); }
inline QByteArray labelSst(quint16 row, quint16 column, quint32 index) { return record(0x00FD, cell(row, column) + u32(index)); }
inline QByteArray boolErr(quint16 row, quint16 column, quint8 value, bool error) {
    return record(0x0205, cell(row, column) + u8(value) + u8(error ? 1 : 0));
}
inline QByteArray sst(quint32 count, const QByteArray& strings) { return record(0x00FC, u32(count) + u32(count) + strings); }
inline QByteArray codePage(quint16 page) { return record(0x0042, u16(page)); }
inline QByteArray filePass() { return record(0x002F, u16(1) + QByteArray(52, '\x5A')); }

// RC4 encryption under the default password "VelvetSweatshop", as a spreadsheet program encrypts a
// workbook whose structure it protects: the FILEPASS record to put after the globals' BOF, and the
// stream holding it encrypted after it.
namespace rc4 {

inline QByteArray salt() { return QByteArray("\x10\x32\x54\x76\x98\xBA\xDC\xFE\x01\x23\x45\x67\x89\xAB\xCD\xEF", 16); }

// The key of each block of 1024 bytes: the MD5 of the password in UTF-16 cut to 40 bits, sixteen times
// with the salt after it, hashed and cut again, then hashed with the block's number.
inline QByteArray blockKey(quint32 block) {
    QByteArray password;
    for (const char c : QByteArray("VelvetSweatshop"))
        password += QByteArray(1, c) + QByteArray(1, '\0');
    const QByteArray h0 = QCryptographicHash::hash(password, QCryptographicHash::Md5).left(5);
    const QByteArray h1 = QCryptographicHash::hash((h0 + salt()).repeated(16), QCryptographicHash::Md5).left(5);
    return QCryptographicHash::hash(h1 + u32(block), QCryptographicHash::Md5);
}

// The RC4 key stream of `n` bytes under `key`.
inline QByteArray keyStream(const QByteArray& key, qsizetype n) {
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[std::size_t(i)] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + s[std::size_t(i)] + quint8(key[i % key.size()]));
        std::swap(s[std::size_t(i)], s[j]);
    }
    QByteArray out(n, Qt::Uninitialized);
    quint8 a = 0, b = 0;
    for (char& k : out) {
        b = quint8(b + s[++a]);
        std::swap(s[a], s[b]);
        k = char(s[quint8(s[a] + s[b])]);
    }
    return out;
}

// FILEPASS: RC4 (1), version 1.1, the salt, a verifier and its MD5, both encrypted under block 0's key.
inline QByteArray filePass() {
    const QByteArray verifier("0123456789abcdef");
    const QByteArray plain = verifier + QCryptographicHash::hash(verifier, QCryptographicHash::Md5);
    const QByteArray keys = keyStream(blockKey(0), plain.size());
    QByteArray sealed = plain;
    for (qsizetype i = 0; i < sealed.size(); ++i)
        sealed[i] = char(sealed[i] ^ keys[i]);
    return record(0x002F, u16(1) + u16(1) + u16(1) + salt() + sealed);
}

// The stream with every record after its FILEPASS encrypted but for their headers, the records left in
// clear (BOF among them) and a SHEET record's first four bytes: each byte under its place's key.
inline QByteArray encrypted(QByteArray stream) {
    qsizetype at = stream.indexOf(filePass());
    at += filePass().size();
    qint64 keyBlock = -1;
    QByteArray keys;
    while (at + 4 <= stream.size()) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const qsizetype size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        const qsizetype clear = type == 0x0809 ? size : type == 0x0085 ? 4 : 0;
        for (qsizetype p = at + 4 + clear; p < at + 4 + size && p < stream.size(); ++p) {
            if (p / 1024 != keyBlock) {
                keyBlock = p / 1024;
                keys = keyStream(blockKey(quint32(keyBlock)), 1024);
            }
            stream[p] = char(stream[p] ^ keys[p % 1024]);
        }
        at += 4 + size;
    }
    return stream;
}

} // namespace rc4

// A formula cell with its stored result (eight bytes) and option flags; the tokens of =1+2.
inline QByteArray formula(quint16 row, quint16 column, const QByteArray& result, quint16 flags = 0) {
    return record(0x0006, cell(row, column) + result + u16(flags) + u32(0) + u16(7) + QByteArray("\x1E\x01\x00\x1E\x02\x00\x03", 7));
}
// A result of another kind than a number: 0 a text in the STRING record after, 1 a boolean, 2 an error,
// 3 an empty text.
inline QByteArray special(quint8 kind, quint8 value) {
    return u8(kind) + u8(0) + u8(value) + QByteArray(3, '\0') + u16(0xFFFF);
}
inline QByteArray stringResult(const QByteArray& data) { return record(0x0207, data); }

// A SHEET record: where its BOF is, and its name, in BIFF8 (two bytes a character) or BIFF5 (as given).
inline QByteArray boundSheet8(quint32 offset, const QString& name, quint8 kind = 0, quint8 visibility = 0) {
    return record(0x0085, u32(offset) + u8(visibility) + u8(kind) + u8(quint8(name.size())) + u8(1) + characters(name, true));
}
inline QByteArray boundSheet5(quint32 offset, const QByteArray& name) {
    return record(0x0085, u32(offset) + u8(0) + u8(0) + u8(quint8(name.size())) + name);
}

struct Sheet {
    QString name;
    QByteArray records; // between the sheet's BOF and EOF
};

// A workbook stream: the globals (BOF, `globals`, a SHEET record for each sheet, EOF), then each sheet's
// substream at the place its SHEET record gives. BIFF5 names are stored as their Latin-1 bytes.
inline QByteArray workbook(const std::vector<Sheet>& sheets, const QByteArray& globals = {}, bool biff5 = false) {
    const quint16 version = biff5 ? 0x0500 : 0x0600;
    auto listed = [&](quint32 offset, const QString& name) {
        return biff5 ? boundSheet5(offset, name.toLatin1()) : boundSheet8(offset, name);
    };
    qsizetype at = bof(version, 0x0005).size() + globals.size() + eof().size();
    for (const Sheet& s : sheets)
        at += listed(0, s.name).size();
    QByteArray list;
    QByteArray bodies;
    for (const Sheet& s : sheets) {
        list += listed(quint32(at + bodies.size()), s.name);
        bodies += bof(version, 0x0010) + s.records + eof();
    }
    return bof(version, 0x0005) + globals + list + eof() + bodies;
}

// A compound file (version 4, sectors of 4096 bytes) of one stream, "Workbook", of at least 4096 bytes.
inline QByteArray compoundFile(const QByteArray& stream) {
    constexpr qsizetype kSector = 4096;
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    // The allocation table covers the stream, the directory and the table's own sectors.
    quint32 fatSectors = 1;
    while (quint64(fatSectors) * (kSector / 4) < streamSectors + 1 + fatSectors)
        ++fatSectors;
    const quint32 directory = streamSectors;
    const quint32 firstFat = directory + 1;
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0') + u16(0x3E) + u16(4) + u16(0xFFFE) + u16(12) + u16(6) + QByteArray(6, '\0');
    header += u32(1) + u32(fatSectors) + u32(directory) + u32(0) + u32(4096) + u32(0xFFFFFFFE) + u32(0) +
              u32(0xFFFFFFFE) + u32(0);
    for (quint32 i = 0; i < 109; ++i)
        header += u32(i < fatSectors ? firstFat + i : 0xFFFFFFFF);
    header = header.leftJustified(kSector, '\0');

    QByteArray body = stream.leftJustified(qsizetype(streamSectors) * kSector, '\0');
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = characters(name, true).leftJustified(64, '\0');
        return e + u16(quint16((name.size() + 1) * 2)) + u8(type) + u8(1) + u32(0xFFFFFFFF) + u32(0xFFFFFFFF) +
               u32(child) + QByteArray(36, '\0') + u32(start) + u32(size) + u32(0);
    };
    QByteArray entries = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0) +
                         entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(stream.size()));
    body += entries.leftJustified(kSector, '\0');
    QByteArray fat;
    for (quint32 s = 0; s < streamSectors; ++s)
        fat += u32(s + 1 < streamSectors ? s + 1 : 0xFFFFFFFE);
    fat += u32(0xFFFFFFFE); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        fat += u32(0xFFFFFFFD);
    body += fat.leftJustified(qsizetype(fatSectors) * kSector, '\xFF');
    return header + body;
}

} // namespace biff
