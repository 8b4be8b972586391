#include "shell/register_windows.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QDir>

// Every registered window, after load and after its default calculation, reads right: no caption
// wider than its control, no control cut by its parent's edge or lying on a sibling, and every box
// the program wrote shows its text from the first character.
namespace {

QStringList registeredWindows() {
    qm::registerAllWindows();
    QStringList names = qm::forms().factoryNames();
    names.sort();
    return names;
}

class WindowLayout : public WindowTest, public ::testing::WithParamInterface<QString> {
protected:
    void look(FormBase* window, const char* moment) {
        settle();
        const QString shots = qEnvironmentVariable("QUILLMERE_LAYOUT_SHOTS");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(window->objectName() + QLatin1Char('_') +
                                                     QLatin1String(moment) + QStringLiteral(".png")));
        const QStringList faults = layoutFaults(window->client());
        EXPECT_TRUE(faults.isEmpty()) << window->objectName().toStdString() << " " << moment << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }
};

TEST_P(WindowLayout, ReadsRightAfterLoadAndAfterItsCalculation) {
    FormBase* window = open(GetParam());
    ASSERT_NE(window, nullptr);
    look(window, "load");
    QPushButton* compute = window->defaultButton();
    if (!compute || !compute->isEnabled())
        return;
    click(compute);
    settle();
    ASSERT_TRUE(qm::forms().isLoaded(GetParam()));
    look(window, "calculated");
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayout, ::testing::ValuesIn(registeredWindows()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

} // namespace
