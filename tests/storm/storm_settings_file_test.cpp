// RFInt.ini when it is no regular file of sane size: a pipe that never ends, /dev/zero behind a link,
// a file beyond 16 MB. The window says so once, when it first reads the file, and goes on with the
// built-in values at once; 保  存 says it could not save as it cannot read the file (not that the disk or folder
// may not be written), at once, and leaves the file or node as it was.
#include "saves/text_file.h"
#include "storm/storm_override.h"
#include "storm/storm_service_window.h"
#include "support/hostile_files.h"
#include "support/window_test.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

// 天津市 with its built-in values, as the window loads it.
const QStringList kTianjin = {"3833.34", "0.85", "17", "0.85"};

class StormSettingsFile : public UserDataWindowTest {
protected:
    static QStringList params(Form13* s) {
        return {s->Func_167A->text(), s->Func_C->text(), s->Func_b->text(), s->Func_n->text()};
    }
};

} // namespace

TEST_F(StormSettingsFile, IsReadAndWrittenOnlyAsARegularFileOfSaneSize) {
    const QString path = qm::storm::overrideFilePath();
    const QByteArray record = qm::storm::encodeOverrideRecord(
        {QStringLiteral("天津市"), 2, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>()> make; // lays the file out; what it returns lives as long as the case
        std::function<bool()> unchanged;
        const char* reason;
    } cases[] = {
        {"a pipe that never ends",
         [&] { return std::make_shared<hostile::EndlessFifo>(path); },
         [&] { return hostile::isFifo(path); }, "不是普通文件。"},
        {"/dev/zero behind a link",
         [&] { hostile::makeLink(path, QStringLiteral("/dev/zero")); return std::shared_ptr<void>(); },
         [&] { return hostile::isSymLink(path) && hostile::isCharacterDevice(path); }, "不是普通文件。"},
        {"a file beyond 16 MB that starts with a record",
         [&] {
             writeBytes(path, record);
             QFile(path).resize(16 * 1024 * 1024 + 1);
             return std::shared_ptr<void>();
         },
         [&] { return QFileInfo(path).size() == 16 * 1024 * 1024 + 1 && bytesOf(path).startsWith(record); },
         "文件过大（超过 16 MB）。"},
    };
    for (const auto& c : cases) {
        qm::forms().destroyAll();
        settle();
        QFile::remove(path);
        const std::shared_ptr<void> held = c.make();
        clearMessages();
        Form13* s = form<Form13>(); // loading selects 天津市 and reads the file
        ASSERT_EQ(messages().size(), 1u) << c.what;
        EXPECT_EQ(messages()[0].text, QStringLiteral("无法读取“") + path + QStringLiteral("”：") + QString::fromUtf8(c.reason) +
                                          QStringLiteral("\r\n其中保存的暴雨强度公式参数未能使用，现用内置参数。"))
            << c.what;
        EXPECT_EQ(params(s), kTianjin) << c.what;
        clearMessages();
        s->Combo2_Click(); // selecting the city reads the file afresh, and says nothing more
        EXPECT_EQ(params(s), kTianjin) << c.what;
        EXPECT_TRUE(messages().empty()) << c.what;

        s->Func_167A->setText(QStringLiteral("20"));
        s->Command4->click();
        ASSERT_EQ(messages().size(), 1u) << c.what;
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].text, QStringLiteral("未能保存：无法读取“") + path + QStringLiteral("”：") + QString::fromUtf8(c.reason) +
                                          QStringLiteral("\r\n其中保存的暴雨强度公式参数未能使用，为免丢失它们，本次未写入此文件。"))
            << c.what;
        EXPECT_TRUE(c.unchanged()) << c.what;
    }
    EXPECT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/zero")));
}

// RFInt.ini kept in UTF-16 (as a Windows editor saves "Unicode"): its records apply, 保  存 says it saved,
// the record saved applies from then on, and the file stays UTF-16 text that keeps its other records.
TEST_F(StormSettingsFile, AUtf16FileTakesTheSavedFormulaInUtf16) {
    const QString path = qm::storm::overrideFilePath();
    const QString old = QStringLiteral("上海市\r\n 1 \r\n20\r\n0.8\r\n10\r\n0.8\r\n天津市\r\n 0 \r\n1\r\n2\r\n3\r\n4\r\n");
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : old) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    writeBytes(path, bytes);
    Form13* s = form<Form13>();
    s->Combo2_Click();
    EXPECT_EQ(params(s), (QStringList{"1", "2", "3", "4"}));

    s->Func_167A->setText(QStringLiteral("4000"));
    clearMessages();
    s->Command4->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功！"));
    s->Func_167A->setText(QString());
    s->Combo2_Click();
    EXPECT_EQ(params(s), (QStringList{"4000", "2", "3", "4"}));
    const QByteArray now = bytesOf(path);
    EXPECT_TRUE(now.startsWith(bytes));
    EXPECT_EQ(qm::readTextFile(path), old + QStringLiteral("天津市\r\n 0 \r\n4000\r\n2\r\n3\r\n4\r\n"));
    EXPECT_EQ(qm::storm::readOverride(path, u"上海市")->A, "20");
}
