// The save dialog given a name the file system does not take (256 bytes) or one of blanks only: pressing
// 保存 says why and leaves the dialog open for another name, instead of doing nothing.
#include "common/file_dialog.h"
#include "support/window_test.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class SaveDialogNames : public WindowTest {};

} // namespace

TEST_F(SaveDialogNames, ANameTheFileSystemDoesNotTakeEndsInAMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qm::FileDialogRequest request;
    request.title = QStringLiteral("另存为");
    request.initialDir = dir.path();
    request.filter = QStringLiteral("(*.txt)|*.txt");
    const QString names[] = {QString(256, u'a'), QString(86, QChar(0x7BA1)), QStringLiteral("   ")};
    QStringList said;
    bool saveEnabled = true;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        driver.stop();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        for (const QString& typed : names) {
            clearMessages();
            name->setFocus();
            name->setText(typed); // as an input method commits it: one change of the text
            saveEnabled = saveEnabled && save->isEnabled();
            QTest::mouseClick(save, Qt::LeftButton);
            said << (messages().size() == 1 ? messages()[0].text : QStringLiteral("%1 messages").arg(messages().size()));
        }
        dialog->reject();
    });
    driver.start();
    QTimer::singleShot(20000, [] { // never hang the suite
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_FALSE(qm::chooseFile(nullptr, request).has_value());
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(said, (QStringList{QStringLiteral("文件名过长（超过 255 字节），请输入较短的文件名。"),
                                 QStringLiteral("文件名过长（超过 255 字节），请输入较短的文件名。"),
                                 QStringLiteral("文件名不能只由空格组成，请输入文件名。")}));
}
