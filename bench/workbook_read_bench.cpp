// What reading a workbook's columns A to C costs, for workbooks made to cost much: a legacy workbook of
// 1,983 texts of 32,767 characters (65 MB), in clear and encrypted under the default password; a
// segment list of 65,536 rows whose 196,608 cells share one text of 32,767 characters, as .xls and as
// .xlsx, and as .xlsx in columns A to F (393,216 cells, about as many as a worksheet part of 16 MB
// holds). Each is made in a temporary folder and read in a process of its own, which prints the time
// the reading took, the processor time of the process and its peak memory.
#include "biff_records.h"
#include "workbooks/spreadsheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr qm::sheet::CellRange kColumnsAToC{1, 1, qm::kMaxSheetRows, 3};

// Reads columns A to C of Sheet1 (or the only sheet) of the workbook, the work of a child process, and
// prints what it took: the time from start to end, the processor time, and the peak memory of the
// process (all the reading holds, beside what any program of ours holds at its start).
int readOnly(const char* what, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    qm::sheet::Worksheet sheet;
    QString detail;
    const auto error = qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOrOnly, &sheet,
                                                &detail, kColumnsAToC);
    const qint64 elapsed = timer.elapsed();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    const bool read = error == qm::sheet::SheetError::None;
    std::printf("%-48s %s %6lld ms (%6lld ms of processor time in all), %4ld MB at its peak, %zu cells\n", what,
                read ? "read  " : "FAILED", elapsed, ms(usage.ru_utime) + ms(usage.ru_stime), peakKb / 1024,
                sheet.cells.all().size());
    if (!read)
        std::printf("    %s\n", qPrintable(detail));
    return read ? 0 : 1;
}

// Runs readOnly in a process of its own.
void measure(const char* what, const QString& path) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray file = QFile::encodeName(path);
        ::execl("/proc/self/exe", "workbook_read_bench", "--read", what, file.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A text cell of characters of one byte in a LABEL record, going on in CONTINUE records.
QByteArray longLabel(quint16 row, quint16 column, const QByteArray& characters) {
    constexpr qsizetype kRecord = 8224;
    const QByteArray data = biff::cell(row, column) + biff::u16(quint16(characters.size())) + biff::u8(0) + characters;
    QByteArray out = biff::record(0x0204, data.left(kRecord));
    for (qsizetype at = kRecord; at < data.size(); at += kRecord - 1)
        out += biff::continuation(biff::u8(0) + data.mid(at, kRecord - 1));
    return out;
}

// 1,983 texts of 32,767 characters in columns A to C of Sheet1, every one its own.
QByteArray longTextStream(const QByteArray& globals) {
    QByteArray cells;
    for (int i = 0; i < 1983; ++i)
        cells += longLabel(quint16(i / 3), quint16(i % 3), QByteArray(32767, char('a' + i % 26)));
    return biff::workbook({{QStringLiteral("Sheet1"), cells}}, globals);
}

// 196,608 cells of columns A to C taking one text of 32,767 characters from the shared strings.
QByteArray sharedTextStream() {
    constexpr qsizetype kRecord = 8224;
    const QByteArray item = biff::u16(32767) + biff::u8(0) + QByteArray(32767, 'x');
    const QByteArray head = biff::u32(196608) + biff::u32(1);
    QByteArray table = biff::record(0x00FC, (head + item).left(kRecord));
    for (qsizetype at = kRecord - head.size(); at < item.size(); at += kRecord - 1)
        table += biff::continuation(biff::u8(0) + item.mid(at, kRecord - 1));
    QByteArray cells;
    for (int i = 0; i < 196608; ++i)
        cells += biff::labelSst(quint16(i / 3), quint16(i % 3), 0);
    return biff::workbook({{QStringLiteral("Sheet1"), cells}}, table);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return readOnly(argv[2], QFile::decodeName(argv[3]));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const QString clear = dir.filePath(QStringLiteral("long_texts.xls"));
    write(clear, biff::compoundFile(longTextStream({})));
    const QString secret = dir.filePath(QStringLiteral("long_texts_encrypted.xls"));
    write(secret, biff::compoundFile(biff::rc4::encrypted(longTextStream(biff::rc4::filePass()))));
    write(dir.filePath(QStringLiteral("one_number.xls")),
          biff::compoundFile(biff::workbook({{QStringLiteral("Sheet1"), biff::number(0, 0, 1)}}).leftJustified(4096, '\0')));
    const QString sharedXls = dir.filePath(QStringLiteral("shared_text.xls"));
    write(sharedXls, biff::compoundFile(sharedTextStream()));
    const QString sharedXlsx = dir.filePath(QStringLiteral("shared_text.xlsx"));
    const QString mostCells = dir.filePath(QStringLiteral("most_cells.xlsx"));
    for (const auto& [path, columns] : {std::pair{sharedXlsx, 3}, std::pair{mostCells, 6}}) {
        qm::sheet::Worksheet sheet{QStringLiteral("Sheet1"), {}};
        const qm::sheet::Cell text = qm::sheet::Cell::textCell(QString(32767, u'x'));
        for (int row = 1; row <= 65536; ++row)
            for (int column = 1; column <= columns; ++column)
                sheet.cells.set(row, column, text);
        if (qm::sheet::writeWorkbook(path, sheet) != qm::sheet::SheetError::None)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }

    std::printf("File sizes: %lld, %lld, %lld, %lld and %lld bytes\n", QFileInfo(clear).size(), QFileInfo(secret).size(),
                QFileInfo(sharedXls).size(), QFileInfo(sharedXlsx).size(), QFileInfo(mostCells).size());
    measure("a workbook of one number (.xls), for comparison", dir.filePath(QStringLiteral("one_number.xls")));
    measure("1,983 texts of 32,767 characters (.xls)", clear);
    measure("the same encrypted under the default password", secret);
    measure("196,608 cells sharing one long text (.xls)", sharedXls);
    measure("196,608 cells sharing one long text (.xlsx)", sharedXlsx);
    measure("393,216 cells in A to F sharing it (.xlsx)", mostCells);
    return 0;
}
