#pragma once

#include <QString>

namespace qm {

// The program's version history, newest first: entries of a header line ("版本号：", version,
// blanks, "Build_" and date) and numbered change lines, separated by empty lines, CR LF line ends,
// no line break after the last line.
QString changeLogText();

// The three version texts taken from the first line of the change log.
struct VersionTexts {
    QString verNum;    // everything before "Build": "版本号：4.5.10  "
    QString verShort;  // the version alone: "4.5.10"
    QString buildDate; // the 18 characters from "Build": "Build_2015_03_15" and CR LF
};
VersionTexts versionTexts(const QString& changeLog);

} // namespace qm
