#include "common/text_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

// Placeholder until the text-file helpers land.
namespace qm {
QString decodeText(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
std::optional<QString> readTextFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    return decodeText(f.readAll());
}
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
} // namespace qm
