#pragma once

// Files a save must neither wait on nor replace, a settings file that never ends, names longer than a
// file system takes, and workbooks whose parts are made to take gigabytes, made in a test's temporary
// folder.

#include "support/file_bytes.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostile {

inline bool hasMode(const QString& path, mode_t type) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}
inline bool isFifo(const QString& path) { return hasMode(path, S_IFIFO); }
inline bool isCharacterDevice(const QString& path) { return hasMode(path, S_IFCHR); }
inline bool isSymLink(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A named pipe with nobody at the other end: opening it to write waits for a reader, and to read
// (without giving up at once) waits for a writer.
inline QString makeFifo(const QString& path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();
    return path;
}

// A symbolic link at `link` to `target`. Aimed at /dev/null, a save that replaced it would replace the
// system's device (the tests may run as root): the saves refuse it, and the tests check /dev/null after.
inline QString makeLink(const QString& link, const QString& target) {
    EXPECT_TRUE(QFile::link(target, link)) << link.toStdString();
    return link;
}

// A sparse regular file of `bytes` bytes.
inline QString makeLargeFile(const QString& path, qint64 bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes)) << path.toStdString();
    return path;
}

// A file name of 100 CJK characters: 300 bytes in UTF-8, more than the 255 a file system takes, though
// the file dialog lets it through.
inline QString overlongName(const QString& suffix) {
    return QString(100, QChar(0x7BA1)) + suffix; // 管
}

// A pipe that never ends: held open here for reading and writing, its buffer filled, so that a reader
// that does not refuse it reads what is there and then waits for more for ever.
class EndlessFifo {
public:
    explicit EndlessFifo(const QString& path) : path_(makeFifo(path)) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
        const QByteArray line("tianjin\r\n");
        while (fd_ >= 0 && ::write(fd_, line.constData(), size_t(line.size())) > 0) {
        }
    }
    ~EndlessFifo() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    EndlessFifo(const EndlessFifo&) = delete;
    EndlessFifo& operator=(const EndlessFifo&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

// The parts of a fresh workbook that the hostile workbooks replace: the worksheet "Sheet1" (its only
// one, holding the shared string "段" in A1), the workbook, its relationships, its shared strings.
inline const QString kSheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
inline const QString kWorkbookPart = QStringLiteral("xl/workbook.xml");
inline const QString kWorkbookRelationships = QStringLiteral("xl/_rels/workbook.xml.rels");
inline const QString kSharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
inline const char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook as libxlsxwriter writes it, with the parts named in `parts` replaced, at `path`.
inline QString workbookWith(const QString& path, const qm::zip::EntryChanges& parts) {
    const QString plain = path + QStringLiteral(".plain.xlsx");
    qm::sheet::Worksheet sheet{QStringLiteral("Sheet1"), {}};
    sheet.cells.set(1, 1, qm::sheet::Cell::textCell(QStringLiteral("段")));
    EXPECT_EQ(qm::sheet::writeWorkbook(plain, sheet), qm::sheet::SheetError::None);
    QString error;
    EXPECT_TRUE(qm::zip::copyPackage(bytesOf(plain), path, parts, &error)) << error.toStdString();
    QFile::remove(plain);
    return path;
}

} // namespace hostile
