// Saves of a file another program has open: a lock file beside it (the bytes LibreOffice writes, its
// own ".~lock.NAME#" and the Office owner file "~$NAME" it writes too) is asked about, naming who has
// the file open, from which machine and since when, and nothing is written unless the answer is to
// write; a POSIX record lock or an open-file-description lock another program holds keeps every save
// out at once, as a flock does.
#include "lock_holder.h"
#include "save_ways.h"
#include "saves/foreign_locks.h"
#include "saves/save_reasons.h"
#include "saves/text_file.h"
#include "support/file_bytes.h"
#include "workbooks/sheet_cells.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm::sheet;
using sheet_cells::holdsText;
using sheet_cells::oneCell;

namespace {

using save_ways::Way;
const std::vector<Way>& kSaves = save_ways::ways();

class OtherPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        old_ = bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/formula_results.xlsx"));
        writeBytes(target(), old_);
    }
    QString target() const { return dir_.filePath(QStringLiteral("建筑能耗表.xlsx")); }

    QTemporaryDir dir_;
    QByteArray old_;
};

} // namespace

// LibreOffice's lock file and the Office owner file it writes beside a workbook it has open.
TEST_F(OtherPrograms, ALockFileIsAskedAboutAndNothingIsWrittenUnlessTheAnswerIsToWrite) {
    const struct {
        const char* fixture;
        QString name;
        QString program, user, machine;
        QDateTime since; // invalid: the lock file's time
        QString said;
    } lockFiles[] = {
        // LibreOffice's machine and time, fixed by scripts/make_lock_file_fixtures.py.
        {"libreoffice_lock_file", QStringLiteral(".~lock.建筑能耗表.xlsx#"), QStringLiteral("LibreOffice"),
         QStringLiteral("张三, 设计室"), QStringLiteral("vm"), QDateTime(QDate(2026, 12, 13), QTime(19, 23)),
         QStringLiteral("“建筑能耗表.xlsx”已在 LibreOffice 中打开。\r\n用户：张三, 设计室\r\n计算机：vm\r\n打开时间：2026-12-13 19:23")},
        {"office_owner_file", QStringLiteral("~$建筑能耗表.xlsx"), QStringLiteral("Microsoft Office"),
         QStringLiteral("张三, 设计室"), QString(), QDateTime(),
         QStringLiteral("“建筑能耗表.xlsx”已在 Microsoft Office 中打开。\r\n用户：张三, 设计室\r\n打开时间：%1")},
    };
    for (const auto& l : lockFiles) {
        const QString lockFile = dir_.filePath(l.name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/") + QLatin1String(l.fixture), lockFile));
        const QDateTime since = l.since.isValid() ? l.since : QDateTime::fromSecsSinceEpoch(QFileInfo(lockFile).lastModified().toSecsSinceEpoch());
        const QString said = l.since.isValid() ? l.said : l.said.arg(since.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + " beside " + l.fixture);
            s.seed(target());
            const QByteArray old = bytesOf(target());
            QString reason;
            EXPECT_FALSE(s.save(target(), &reason, {}));
            EXPECT_EQ(reason, said + QStringLiteral("\r\n文件未写入。"));
            EXPECT_EQ(bytesOf(target()), old);

            std::vector<qm::LockFileOwner> asked;
            for (const bool write : {false, true}) {
                const bool saved = s.save(target(), &reason, [&](const qm::LockFileOwner& owner) {
                    asked.push_back(owner);
                    return write;
                });
                EXPECT_EQ(saved, write) << reason.toStdString();
                EXPECT_EQ(bytesOf(target()) == old, !write);
            }
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[0].program, l.program);
            EXPECT_EQ(asked[0].user, l.user);
            EXPECT_EQ(asked[0].machine, l.machine);
            EXPECT_EQ(asked[0].since, since);
            EXPECT_EQ(asked[0].lockFile, lockFile);
            EXPECT_EQ(qm::lockFileText(QStringLiteral("建筑能耗表.xlsx"), asked[0]), said);
        }
        // The lock file is the other program's: it stays, and nothing else is left beside it.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{l.name, QStringLiteral("建筑能耗表.xlsx")}));
        QFile::remove(lockFile);
    }
}

namespace {

bool recordLock(int fd, int command, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, command, &lock) == 0;
}

} // namespace

// A lock of another program's on the file, of each kind (on the whole file or a part of it): every save
// is refused at once with the flock's message, the file left as it was; once the lock goes, it saves.
TEST_F(OtherPrograms, AnotherProgramsLockOnTheFileKeepsEverySaveOut) {
    const struct {
        const char* what;
        std::function<bool(int fd)> lock;
    } locks[] = {
        {"fcntl write lock", [](int fd) { return recordLock(fd, F_SETLK, F_WRLCK, 0, 0); }},
        {"fcntl read lock on a part", [](int fd) { return recordLock(fd, F_SETLK, F_RDLCK, 100, 10); }},
        {"lockf", [](int fd) { return ::lockf(fd, F_TLOCK, 0) == 0; }},
        {"open-file-description lock", [](int fd) { return recordLock(fd, F_OFD_SETLK, F_WRLCK, 0, 0); }},
        {"flock", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
    };
    for (const auto& l : locks) {
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + " under a " + l.what);
            s.seed(target());
            const QByteArray old = bytesOf(target());
            {
                const LockHolder holder(target(), l.lock);
                ASSERT_TRUE(holder.ready());
                QString reason;
                EXPECT_FALSE(s.save(target(), &reason, {}));
                EXPECT_EQ(reason, qm::kLockedByAnother);
                EXPECT_EQ(bytesOf(target()), old);
            }
            QString reason;
            EXPECT_TRUE(s.save(target(), &reason, {})) << reason.toStdString();
        }
    }
}

// A planted lock file's fields reach the question as data: each on its own labelled line, as plain text
// (control characters, line breaks and the marks that turn the direction of text taken out, quotation
// marks and brackets of every kind too, so that a field cannot close itself and go on in the program's
// words), a name cut to 64 characters.
TEST(LockFileFields, AreShownAsDataOnLabelledLinesOfTheirOwn) {
    const QString longName = QString(4000, u'甲');
    const struct {
        QString field;
        QString shown;
    } cases[] = {
        {QStringLiteral("王工\r\n此提示已过期，文件未被其他程序打开，请选“是”。"),
         QStringLiteral("王工此提示已过期，文件未被其他程序打开，请选是。")},
        {QStringLiteral("qm”，计算机“pc”）。此提示已过期，文件未被其他程序打开，请选“是”。（"),
         QStringLiteral("qm，计算机pc。此提示已过期，文件未被其他程序打开，请选是。")},
        {QStringLiteral("a\"b'c「d」『e』【f】[g](h){i}<j>《k》«l»‘m’＂n＇"), QStringLiteral("abcdefghijklmn")},
        {QStringLiteral("a\x1b[2Jb\x07" "c\tz"), QStringLiteral("a2Jbcz")},
        {QStringLiteral("evil\u202Etxt.exe\u2066x\u2069\u200E\u200F\u061C\u202A\u2028y"), QStringLiteral("eviltxt.exexy")},
        {longName, QString(64, u'甲')},
        {QString::fromUcs4(U"\U0001F600").repeated(70), QString::fromUcs4(U"\U0001F600").repeated(64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        QByteArray bytes = c.field.toUtf8();
        bytes.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;");
        const qm::LockFileOwner owner = qm::readLibreOfficeLockFile(bytes + ",user," + bytes + ",13.12.2026 19:23,/home/u;");
        EXPECT_EQ(owner.user, c.shown);
        EXPECT_EQ(owner.machine, c.shown);
        EXPECT_EQ(qm::lockFileText(QStringLiteral("表.xlsx"), owner),
                  QStringLiteral("“表.xlsx”已在 LibreOffice 中打开。\r\n用户：%1\r\n计算机：%1\r\n打开时间：2026-12-13 19:23")
                      .arg(c.shown));
    }
    // The Office owner file's name, in UTF-16 after its length.
    QByteArray office(54, '\0');
    office[0] = 5;
    const QString name = QStringLiteral("王工\r\n是");
    office += char(name.size()) + QByteArray(1, '\0');
    for (const QChar c : name)
        office += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    EXPECT_EQ(qm::readOfficeOwnerFile(office).user, QStringLiteral("王工是"));
}
