#pragma once

#include <QByteArrayView>
#include <QtEndian>

// Little-endian fields of a file's bytes, read within bounds: a byte outside them reads as zero (as in a last
// sector its writer did not pad), whatever place a damaged file gives.
namespace qm {

inline quint32 littleEndian(QByteArrayView bytes, qsizetype at, int width) {
    if (at >= 0 && at + width <= bytes.size()) {
        const char* data = bytes.data() + at;
        return width == 4 ? qFromLittleEndian<quint32>(data) : width == 2 ? qFromLittleEndian<quint16>(data) : quint8(*data);
    }
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        if (at + i >= 0 && at + i < bytes.size())
            value |= quint32(quint8(bytes[at + i])) << (8 * i);
    return value;
}

inline quint8 little8(QByteArrayView bytes, qsizetype at) {
    return quint8(littleEndian(bytes, at, 1));
}
inline quint16 little16(QByteArrayView bytes, qsizetype at) {
    return quint16(littleEndian(bytes, at, 2));
}
inline quint32 little32(QByteArrayView bytes, qsizetype at) {
    return littleEndian(bytes, at, 4);
}

} // namespace qm
