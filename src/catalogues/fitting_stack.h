#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A vertical chain of drainage fittings, top first: one entry per fitting ("管件1&110X110") and two
// values per fitting (its L1 and L2 in mm, as texts, "0" for a value that does not count).
namespace qm::fitting_stack {

// The kind of an entry (1..6) from its first three characters; 0 for none.
int entryKind(const QString& entry);

// The entry text of a fitting of `kind` with the size its list shows.
QString entryText(int kind, const QString& sizeText);

// Whether a fitting may join the chain below `previous`, and the two values it records.
struct AppendDecision {
    QString refusal; // the message when refused, else empty
    QString l1;
    QString l2;
};
// `l1Box`, `l2Box`: the texts of the fitting's dimension boxes; `combo4Text`, `combo5Text`: what
// the size lists of fittings 4 and 5 show now (fitting 2 tells a previous 4 or 5 by the whole entry).
AppendDecision decideAppend(int kind, const QString& l1Box, const QString& l2Box,
                            const std::optional<QString>& previous, const QString& combo4Text,
                            const QString& combo5Text);

// The stack-up calculation: checks the sizes and connections of neighbouring fittings, sets to "0"
// the values that lie outside the uppermost and lowest horizontal centrelines, and adds up the rest.
struct StackResult {
    QStringList messages; // in the order they are shown
    QString height;       // "0.000" mask, or "0" after a failed check
    int count = 0;
};
StackResult calculateStack(const QStringList& entries, QStringList& values);

} // namespace qm::fitting_stack
