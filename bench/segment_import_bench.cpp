// Import measure of the segment window: the time and peak memory of importing a long segment list
// (65,536 rows of three numbers) and a small workbook whose cells all share one text of 32,767
// characters, each measured as a whole program run less a run importing 300 rows, beside Gnumeric's
// ssconvert converting the same file when it is on the PATH.
//
//   segment_import_bench [runs]           generates the workbooks in a private temporary folder and
//                                         prints the best of `runs` (default 5) runs of each
//   segment_import_bench --import FILE    one run: opens the segment window, imports FILE, shows it
//                                         (with QUILLMERE_LAYOUT_SHOTS=DIR, saves a picture of it there)
//   segment_import_bench --read FILE [MS] one run that only reads FILE as the import does, printing its
//                                         time and what it refused; with MS, 取消 asked after MS ms, and
//                                         how long the read went on after it
//   segment_import_bench --workbooks DIR  only writes the workbooks into DIR, to try by hand
#include "common/application.h"
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/form_registry.h"
#include "common/message_box.h"
#include "rain/segment_input_window.h"
#include "rain/segment_sheet.h"
#include "shell/register_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLongListRows = 65536;
constexpr int kBaselineRows = 300;
constexpr int kLongTextLength = 32767;

double secondsNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A list of `rows` segments of three numbers, as a designer's list holds them.
bool writeNumberList(const std::string& path, int rows) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (int r = 0; r < rows; ++r) {
        worksheet_write_number(sheet, lxw_row_t(r), 0, 20 + (r % 97) * 1.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 1, 500 + (r % 89) * 37.25, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 2, 0.3 + (r % 7) * 0.1, nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// Every cell of A to C in `rows` rows holds the one shared text of the longest length a cell takes.
bool writeSharedLongText(const std::string& path, int rows) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    std::string text;
    for (int i = 0; i < kLongTextLength; ++i)
        text += char('a' + i % 26);
    for (int r = 0; r < rows; ++r) {
        for (lxw_col_t c = 0; c < 3; ++c)
            worksheet_write_string(sheet, lxw_row_t(r), c, text.c_str(), nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
    std::string output;
};

// Runs a program to its end: its wall time, its peak resident memory and what it printed.
Run runMeasured(const std::vector<std::string>& args) {
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const double start = secondsNow();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, std::size_t(got));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = secondsNow() - start;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The best (shortest) of `runs` runs, and the least peak memory seen.
Run bestOf(int runs, const std::vector<std::string>& args) {
    Run best;
    for (int i = 0; i < runs; ++i) {
        const Run run = runMeasured(args);
        if (!run.ok)
            return run;
        if (!best.ok || run.seconds < best.seconds) {
            const double peak = best.ok ? std::min(best.peakMb, run.peakMb) : run.peakMb;
            best = run;
            best.peakMb = peak;
        } else {
            best.peakMb = std::min(best.peakMb, run.peakMb);
        }
    }
    return best;
}

// One program run: the segment window imports the file as the user's 导入数据 would, then shows it.
int importOnce(int argc, char** argv, const QString& path) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::prepareApplication(app);
    qm::registerAllWindows();
    auto* window = qm::forms().get<Form13c>();
    window->Show();
    QApplication::processEvents();
    qm::setFileDialogHook([&](const qm::FileDialogRequest&) { return std::optional<qm::ChosenFile>(path); });
    qm::setMessageInterceptor([](const qm::MessageRequest&) { return QMessageBox::Ok; });

    QElapsedTimer timer;
    timer.start();
    window->ImportSegments();
    const double importMs = double(timer.nsecsElapsed()) / 1e6;
    window->repaint();
    const double shownMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%d %.1f %.1f\n", qm::Rows(window->Grid1), importMs, shownMs);
    // As the layout test does: with QUILLMERE_LAYOUT_SHOTS set to a folder, a picture of the window filled.
    const QString shots = qEnvironmentVariable("QUILLMERE_LAYOUT_SHOTS");
    if (!shots.isEmpty()) {
        const QString name = QDir(shots).filePath(QFileInfo(path).completeBaseName());
        window->grab().save(name + QStringLiteral("_imported.png"));
        qm::scrollToCell(window->Grid1, qm::Rows(window->Grid1) - 1, 3);
        window->grab().save(name + QStringLiteral("_imported_end.png"));
    }
    qm::forms().destroyAll();
    return 0;
}

// One reading of the file alone, as the import reads it (off the window, into the rows it puts in); with
// `cancelAfterMs`, the read is asked to stop once that time has passed. The message it ends in goes to
// the standard error, cut to 200 characters.
int readOnce(const QString& path, qint64 cancelAfterMs = -1) {
    QElapsedTimer timer;
    timer.start();
    qint64 askedAt = -1;
    const qm::sheet::ReadProgress stopLate = [&](double) {
        if (timer.elapsed() < cancelAfterMs)
            return true;
        askedAt = askedAt < 0 ? timer.elapsed() : askedAt;
        return false;
    };
    qm::rain::SegmentSheetRead read;
    QString detail;
    const qm::sheet::SheetError error =
        qm::rain::readSegmentSheet(path, &read, &detail, cancelAfterMs >= 0 ? stopLate : qm::sheet::ReadProgress{});
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f\n", ms);
    std::fprintf(stderr, "%d rows, error %d (%lld characters): %s\n", int(read.rows.size()), int(error),
                 qlonglong(detail.size()), qPrintable(detail.left(200)));
    if (cancelAfterMs >= 0)
        std::fprintf(stderr, "取消 asked at %lld ms, the read stopped %.0f ms later\n", askedAt, askedAt < 0 ? 0 : ms - askedAt);
    return read.rows.empty() ? 1 : 0;
}

void report(const char* what, const Run& run, const Run& reading, const Run& baseline, const Run& ssconvert,
            const char* exportType) {
    int rows = 0;
    double importMs = 0;
    double shownMs = 0;
    std::sscanf(run.output.c_str(), "%d %lf %lf", &rows, &importMs, &shownMs);
    const double readMs = std::atof(reading.output.c_str());
    std::printf("%s\n", what);
    std::printf("  grid rows after the import:           %d\n", rows);
    std::printf("  reading the workbook alone:            %.0f ms\n", readMs);
    std::printf("  import (reading and filling the grid): %.0f ms; grid drawn after %.0f ms\n", importMs, shownMs);
    std::printf("  whole program run:                     %.0f ms, peak %.0f MB\n", run.seconds * 1000, run.peakMb);
    std::printf("  less the %d-row run (%.0f ms, %.0f MB): %.0f ms, %.0f MB\n", kBaselineRows, baseline.seconds * 1000,
                baseline.peakMb, (run.seconds - baseline.seconds) * 1000, run.peakMb - baseline.peakMb);
    if (exportType)
        std::printf("  ssconvert -T %s, whole run: %.0f ms, peak %.0f MB%s\n", exportType, ssconvert.seconds * 1000,
                    ssconvert.peakMb, ssconvert.ok ? "" : " (failed)");
    else
        std::printf("  ssconvert: not on the PATH\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--import") == 0)
        return importOnce(argc, argv, QString::fromLocal8Bit(argv[2]));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--read") == 0)
        return readOnce(QString::fromLocal8Bit(argv[2]), argc == 4 ? std::atoll(argv[3]) : -1);

    const bool workbooksOnly = argc == 3 && std::strcmp(argv[1], "--workbooks") == 0;
    const int runs = argc > 1 && !workbooksOnly ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir temporary; // private: mode 0700, removed at the end
    const QDir dir(workbooksOnly ? QString::fromLocal8Bit(argv[2]) : temporary.path());
    if (!workbooksOnly && !temporary.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string baseline = dir.filePath(QStringLiteral("segments_300.xlsx")).toStdString();
    const std::string longList = dir.filePath(QStringLiteral("segments_65536.xlsx")).toStdString();
    const std::string longText = dir.filePath(QStringLiteral("shared_long_text.xlsx")).toStdString();
    if (!writeNumberList(baseline, kBaselineRows) || !writeNumberList(longList, kLongListRows) ||
        !writeSharedLongText(longText, kLongListRows)) {
        std::fprintf(stderr, "the workbooks could not be written\n");
        return 1;
    }
    if (workbooksOnly)
        return 0;
    std::printf("workbooks: %d rows of numbers %.0f KB; %d rows of one shared %d-character text %.0f KB\n",
                kLongListRows, double(QFileInfo(QString::fromStdString(longList)).size()) / 1024, kLongListRows,
                kLongTextLength, double(QFileInfo(QString::fromStdString(longText)).size()) / 1024);
    std::printf("best of %d runs each\n\n", runs);

    const std::string self = argv[0];
    const QString ssconvertPath = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    const bool haveSsconvert = !ssconvertPath.isEmpty();

    const Run base = bestOf(runs, {self, "--import", baseline});
    if (!base.ok) {
        std::fprintf(stderr, "the %d-row import failed\n", kBaselineRows);
        return 1;
    }
    // ssconvert writes what costs it least: the list as CSV; the shared text as .xlsx, where it stays one
    // shared string (as CSV it would be 6 GB of text).
    struct Case {
        const char* what;
        std::string file;
        const char* exportType;
        std::string output;
    };
    const Case cases[] = {
        {"65,536 rows of three numbers", longList, "Gnumeric_stf:stf_csv", dir.filePath(QStringLiteral("out.csv")).toStdString()},
        {"65,536 rows of one shared 32,767-character text", longText, "Gnumeric_Excel:xlsx2",
         dir.filePath(QStringLiteral("out.xlsx")).toStdString()},
    };
    for (const Case& c : cases) {
        const Run run = bestOf(runs, {self, "--import", c.file});
        if (!run.ok) {
            std::fprintf(stderr, "the import of %s failed\n", c.file.c_str());
            return 1;
        }
        const Run reading = bestOf(runs, {self, "--read", c.file});
        const Run converted = haveSsconvert ? bestOf(runs, {ssconvertPath.toStdString(), "-T", c.exportType, c.file, c.output})
                                            : Run{};
        report(c.what, run, reading, base, converted, haveSsconvert ? c.exportType : nullptr);
    }
    return 0;
}
