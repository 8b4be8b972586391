#pragma once

// A value's bytes as the workbook formats store them, least significant first.

#include <QByteArray>
#include <QtEndian>

template <typename T> QByteArray littleEndian(T value) {
    QByteArray bytes(qsizetype(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
