/*
 * Starts a desktop calculator by walking a fixed list of program names in order and starting the
 * first one found on PATH. A message box appears only when no calculator could be started.
 */
#include "common/calculator_launcher.h"

#include "common/message_box.h"

#include <QProcess>
#include <QStandardPaths>

namespace qm {

const QStringList& desktopCalculators() {
    static const QStringList programs{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                      QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"),
                                      QStringLiteral("xcalc")};
    return programs;
}

bool startDesktopCalculator(QWidget* parent) {
    for (const QString& name : desktopCalculators()) {
        const QString path = QStandardPaths::findExecutable(name);
        // A program that is found but fails to start does not end the search; the next name is
        // tried.
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    TitledMessageBox(parent, QStringLiteral("没有找到计算器程序，请先安装系统计算器（如 gnome-calculator）。"));
    return false;
}

} // namespace qm
