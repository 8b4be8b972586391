// Saves one file over and over until it is killed, for the tests that kill saves for real: a line
// "saved" after each save that ended, and "in place" when a save begins to overwrite a file of two
// names, each written at once.
//   save_loop WAY TARGET TURNS   saves the way of that number of save_ways::ways()
//   save_loop big TARGET TURNS   writes a text of 8 MB (a file of two names is then written in place)
// TURNS is the folder where the saves take their turns (the test's own).
#include "save_ways.h"
#include "saves/file_replacement.h"

#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const QString target = QFile::decodeName(argv[2]);
    qm::FileReplacement::turnFolderBase = QFile::decodeName(argv[3]);
    // The journal where the test looks for it (under the test's home, as the test's own saves keep it).
    QStandardPaths::setTestModeEnabled(true);
    qm::FileReplacement::beforeWriteInPlace = [] {
        std::fputs("in place\n", stdout);
        std::fflush(stdout);
    };
    const bool big = QByteArray(argv[1]) == "big";
    const int way = std::atoi(argv[1]);
    if (!big && (way < 0 || way >= int(save_ways::ways().size())))
        return 2;
    QByteArray text;
    for (int round = 0;; ++round) {
        if (big) {
            text = QByteArray(8 * 1024 * 1024, char('a' + round % 26));
            qm::writeFileWhole(target, text);
        } else {
            QString reason;
            save_ways::ways()[size_t(way)].save(target, &reason, {});
        }
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}
