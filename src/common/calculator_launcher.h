#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qm {

// The desktop calculators tried in order; the first one found on PATH is started.
const QStringList& desktopCalculators();

// Starts the desktop calculator detached, with no arguments and no shell. When none is installed a
// message box says so. Returns true when a calculator was started.
bool startDesktopCalculator(QWidget* parent);

} // namespace qm
