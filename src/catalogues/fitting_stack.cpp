#include "catalogues/fitting_stack.h"

#include "common/number_format.h"

namespace qm::fitting_stack {

namespace {

const QString kNeedSize = QStringLiteral("请选择管件规格！");
const QString kBadConnection = QStringLiteral("请确认管件连接！");
const QString kBadSize = QStringLiteral("请确认管件规格！");
const QString kSameReducerSize = QStringLiteral("请确认管件规格");

bool isBranchFitting(int kind) { // 4 and 5 end in a horizontal pipe
    return kind == 4 || kind == 5;
}

// The two numbers of an entry's size text ("110X50": 110 and 50), compared as digit strings.
struct SizeNumbers {
    QString first;
    QString second;
};

SizeNumbers sizeNumbers(const QString& entry) {
    const int amp = entry.indexOf(QLatin1Char('&'));
    const QString size = amp < 0 ? QString() : entry.mid(amp + 1);
    const int x = size.indexOf(QLatin1Char('X'));
    if (x < 0)
        return {size, QString()};
    return {size.left(x), size.mid(x + 1)};
}

// The size rule of an upper kind (row) over a lower kind (column): S the first numbers equal, D the
// lower's second equals the upper's first, R a reducer that must change size, '-' not compared.
constexpr char kSizeRules[6][7] = {
    "SS-SDR", "SS-SDR", "SS-SDR", "DDS---", "DDS---", "SS--DR",
};

// The message of a pair that breaks the size rule, or empty.
QString sizeFault(const QString& upper, const QString& lower) {
    const int u = entryKind(upper);
    const int l = entryKind(lower);
    if (u == 0 || l == 0)
        return {};
    const SizeNumbers up = sizeNumbers(upper);
    const SizeNumbers low = sizeNumbers(lower);
    switch (kSizeRules[u - 1][l - 1]) {
    case 'S':
        return low.first == up.first ? QString() : kBadSize;
    case 'R':
        if (low.first == up.first)
            return kSameReducerSize;
        [[fallthrough]];
    case 'D':
        return low.second == up.first ? QString() : kBadSize;
    default:
        return {};
    }
}

bool connectionFails(int upper, int lower) {
    if (lower == 3)
        return upper == 1 || upper == 2 || upper == 3 || upper == 6;
    if (upper == 4)
        return lower == 5 || lower == 6;
    if (upper == 5)
        return lower == 4 || lower == 5;
    return false;
}

void setZero(QStringList& values, int position) {
    if (position >= 0 && position < values.size())
        values[position] = QStringLiteral("0");
}

} // namespace

int entryKind(const QString& entry) {
    const QString head = entry.left(3);
    for (int kind = 1; kind <= 6; ++kind)
        if (head == QStringLiteral("管件") + QString::number(kind))
            return kind;
    return 0;
}

QString entryText(int kind, const QString& sizeText) {
    return QStringLiteral("管件") + QString::number(kind) + QLatin1Char('&') + sizeText;
}

AppendDecision decideAppend(int kind, const QString& l1Box, const QString& l2Box,
                            const std::optional<QString>& previous, const QString& combo4Text,
                            const QString& combo5Text) {
    const bool testsL1 = kind != 3;
    const bool testsL2 = kind <= 3 && kind != 0;
    if ((testsL1 && Val(l1Box) == 0) || (testsL2 && Val(l2Box) == 0))
        return {kNeedSize, {}, {}};

    bool afterBranch = false;
    if (previous) {
        if (kind == 2)
            afterBranch = *previous == entryText(4, combo4Text) || *previous == entryText(5, combo5Text);
        else
            afterBranch = isBranchFitting(entryKind(*previous));
    }
    const QString zero = QStringLiteral("0");
    switch (kind) {
    case 1:
    case 2:
        return {{}, (!previous || afterBranch) ? zero : l1Box, l2Box};
    case 3:
        if (previous && !afterBranch)
            return {kBadConnection, {}, {}};
        return {{}, l1Box, l2Box};
    default: // 4, 5 and 6
        if (afterBranch)
            return {kBadConnection, {}, {}};
        return {{}, (!previous && kind != 6) ? zero : l1Box, l2Box};
    }
}

StackResult calculateStack(const QStringList& entries, QStringList& values) {
    StackResult result;
    const int n = int(entries.size());
    bool failed = false;

    // Sizes of neighbours: the first pair that does not fit ends this check.
    for (int i = 0; i + 1 < n; ++i) {
        const QString fault = sizeFault(entries[i], entries[i + 1]);
        if (!fault.isEmpty()) {
            result.messages << fault;
            failed = true;
            break;
        }
    }

    // Connections of neighbours: every failing pair is reported.
    for (int i = 0; i + 1 < n; ++i) {
        const int upper = entryKind(entries[i]);
        const int lower = entryKind(entries[i + 1]);
        if (connectionFails(upper, lower)) {
            result.messages << kBadConnection;
            failed = true;
        } else if (isBranchFitting(upper) && (lower == 1 || lower == 2)) {
            setZero(values, 2 * i + 2); // both horizontal centrelines lie on one level
        }
    }

    // The chain is measured between the uppermost and the lowest horizontal centreline.
    if (n > 0) {
        const int top = entryKind(entries[0]);
        if (top == 1 || top == 2 || isBranchFitting(top))
            setZero(values, 0);
        const int bottom = entryKind(entries[n - 1]);
        if (bottom >= 1 && bottom <= 3)
            setZero(values, 2 * n - 1);
    }

    if (failed) {
        result.height = QStringLiteral("0");
    } else {
        // The running total is carried as its full-precision text, as the result box holds it.
        QString total = QStringLiteral("0");
        for (const QString& value : values)
            total = FullPrecision(Val(total) + Val(value));
        result.height = Format(Val(total), u"0.000");
    }
    result.count = n;
    return result;
}

} // namespace qm::fitting_stack
