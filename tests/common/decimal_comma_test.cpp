#include "common/app_paths.h"
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "solar/building_solar_window.h"
#include "support/file_bytes.h"
#include "support/window_test.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>

#include <clocale>

// Files the program writes hold their numbers with a decimal point whatever the locale it runs under.
// These tests run under the C locale and again under de_DE.UTF-8, whose decimal point is a comma
// (ctest makes that locale first and starts the tests with LC_ALL set to it).
namespace {

class DecimalComma : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        // The application took its locale from the environment; one that could not be had leaves C,
        // and the run would prove nothing of the comma.
        const QByteArray wanted = qgetenv("LC_ALL");
        const QByteArray taken = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_TRUE(wanted.isEmpty() || taken == wanted)
            << "the locale " << wanted.toStdString() << " was not taken (" << taken.toStdString() << " instead)";
        startProgram();
    }

    // The worksheet part of a workbook of one worksheet, as stored.
    static QByteArray sheetXml(const QString& path) {
        const qm::zip::PackageReader package(bytesOf(path));
        return package.read(QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
    }
};

} // namespace

TEST_F(DecimalComma, TheSegmentWorkbookHoldsNumbersWithAPoint) {
    form<Form13b>()->Show();
    Form13c* c = form<Form13c>();
    c->Show();
    ASSERT_TRUE(activate(c));
    type(c->Text1, "50.5");
    type(c->Text2, "1200.25");
    type(c->Text3, "0.9");
    click(c->Command1);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    qm::setFileDialogHook([&](const qm::FileDialogRequest&) { return std::optional<qm::ChosenFile>(path); });
    c->findChild<QAction*>(QStringLiteral("导出"))->trigger();
    EXPECT_EQ(lastMessage(), "导出成功！");

    const QByteArray xml = sheetXml(path);
    for (const char* value : {"<v>50.5</v>", "<v>1200.25</v>", "<v>0.9</v>"})
        EXPECT_TRUE(xml.contains(value)) << value << "\n" << xml.toStdString();

    // And it reads back as written.
    for (int col = 1; col <= 3; ++col)
        qm::setTextMatrix(c->Grid1, 1, col, {});
    c->findChild<QAction*>(QStringLiteral("导入"))->trigger();
    qm::setFileDialogHook({});
    EXPECT_EQ(qm::TextMatrix(c->Grid1, 1, 1), "50.5");
    EXPECT_EQ(qm::TextMatrix(c->Grid1, 1, 2), "1200.25");
    EXPECT_EQ(qm::TextMatrix(c->Grid1, 1, 3), "0.90");
}

TEST_F(DecimalComma, TheEnergyWorkbookHoldsNumbersWithAPoint) {
    auto* w = static_cast<Form23e*>(open(QStringLiteral("Form23e")));
    ASSERT_NE(w, nullptr);
    type(w->Text11, "1.5");
    type(w->Text9, "0");
    click(w->Command1);
    EXPECT_EQ(w->Text12->text(), "133654.039");
    click(w->Command3);
    const QString table = QDir(qm::userDataDir()).filePath(QStringLiteral("建筑能耗表.xlsx"));
    EXPECT_EQ(lastMessage(), QStringLiteral("导出成功！请查看“") + table + QStringLiteral("”"));

    const QByteArray xml = sheetXml(table);
    for (const char* value : {"<v>1.5</v>", "<v>133654.039</v>", "<v>133.654</v>"})
        EXPECT_TRUE(xml.contains(value)) << value << "\n" << xml.toStdString();
    EXPECT_FALSE(QString::fromUtf8(xml).contains(QRegularExpression(QStringLiteral("<v>-?[0-9]+,[0-9]+</v>"))))
        << xml.toStdString();
}
