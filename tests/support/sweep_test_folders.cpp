// Clears what test programs killed part-way left in the temporary folder the suite runs in (as each
// test program does as it starts), naming each folder it cleared; fails naming what it could not clear.
#include "support/test_folders.h"

#include <QDir>

#include <cstdio>

int main() {
    const test_folders::Swept swept = test_folders::sweepGone(QDir::tempPath());
    for (const QString& folder : swept.cleared)
        std::printf("cleared %s\n", qPrintable(folder));
    for (const QString& folder : swept.left)
        std::fprintf(stderr, "could not clear %s\n", qPrintable(folder));
    return swept.left.isEmpty() ? 0 : 1;
}
