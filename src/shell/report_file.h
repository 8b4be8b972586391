#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The bytes of a saved report: the text in UTF-8 without a byte-order mark, every line break written
// as CR LF, and one CR LF added at the end (an empty report is CR LF alone).
QByteArray reportFileBytes(const QString& text);

} // namespace qm
