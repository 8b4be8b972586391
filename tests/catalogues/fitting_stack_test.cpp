/*
 * Tests the two steps that build a vertical chain of drainage fittings. decideAppend takes the
 * kind, L1 and L2 of a fitting about to be added, the previous entry and two size texts; it either
 * refuses with a message or says which L1 and L2 to record. calculateStack takes the entries, each
 * written as "管件<kind>&<size>", and a flat list of two values per entry. It checks sizes and
 * connections, zeroes the levels outside the end centrelines in that list, and returns the
 * messages, the height text and the count.
 */
#include "catalogues/fitting_stack.h"

#include <gtest/gtest.h>

using namespace qm::fitting_stack;

namespace {

// The three refusal texts the assertions compare against: a missing size, a connection that is not
// allowed, and sizes that do not match.
const QString kNeedSize = QStringLiteral("请选择管件规格！");
const QString kBadConnection = QStringLiteral("请确认管件连接！");
const QString kBadSize = QStringLiteral("请确认管件规格！");

// Keeps entries and values between runs, since calculateStack rewrites values and later assertions
// read them back or run the same chain again.
struct Chain {
    QStringList entries;
    QStringList values;
    StackResult run() { return calculateStack(entries, values); }
};

} // namespace

// With no previous fitting, kinds 1 to 3 keep only L2, kinds 4 and 5 keep nothing, and kind 6
// keeps only L1; for example kind 1 with 103 and 116 records 0 and 116.
TEST(FittingAppend, FirstFittingRecordsOnlyWhatLiesBelowItsCentreline) {
    struct Case {
        int kind;
        const char* l1;
        const char* l2;
        const char* wantL1;
        const char* wantL2;
    };
    const Case cases[] = {
        {1, "103", "116", "0", "116"},   {2, "103", "116", "0", "116"}, {3, "0", "118", "0", "118"},
        {4, "176.237590053236", "0", "0", "0"}, {5, "125", "0", "0", "0"}, {6, "48", "0", "48", "0"},
    };
    for (const Case& c : cases) {
        // std::nullopt as the previous entry and two empty size texts stand for a chain that is
        // still empty.
        const AppendDecision d = decideAppend(c.kind, c.l1, c.l2, std::nullopt, "", "");
        EXPECT_TRUE(d.refusal.isEmpty()) << c.kind;
        EXPECT_EQ(d.l1, c.wantL1) << c.kind;
        EXPECT_EQ(d.l2, c.wantL2) << c.kind;
    }
}

// After a kind 1 run a bend keeps both its values; kinds 4, 5 and 6 are refused after kind 4 or 5;
// kind 1 after a bend records L1 as 0; kind 3 is refused after kinds 1, 2, 3 and 6 but accepted
// after kind 5.
TEST(FittingAppend, ConnectionRulesAgainstThePreviousFitting) {
    const std::optional<QString> afterRun = QStringLiteral("管件1&110X110");
    const std::optional<QString> afterBend = QStringLiteral("管件4&110X110");
    const std::optional<QString> afterInlet = QStringLiteral("管件5&110X110");

    AppendDecision d = decideAppend(4, "176.237590053236", "0", afterRun, "110X110", "");
    EXPECT_TRUE(d.refusal.isEmpty());
    EXPECT_EQ(d.l1, "176.237590053236");
    EXPECT_EQ(d.l2, "0");

    for (int kind : {4, 5, 6}) {
        EXPECT_EQ(decideAppend(kind, "48", "0", afterBend, "110X110", "").refusal, kBadConnection) << kind;
        // After kind 5 the previous size goes in the sixth argument, while after a bend it goes in
        // the fifth.
        EXPECT_EQ(decideAppend(kind, "48", "0", afterInlet, "", "110X110").refusal, kBadConnection) << kind;
    }

    d = decideAppend(1, "103", "116", afterBend, "110X110", "");
    EXPECT_TRUE(d.refusal.isEmpty());
    EXPECT_EQ(d.l1, "0");
    EXPECT_EQ(d.l2, "116");

    for (const char* previous : {"管件1&110X110", "管件2&110X110", "管件3&110X110", "管件6&110X50"})
        EXPECT_EQ(decideAppend(3, "0", "118", QString::fromUtf8(previous), "", "").refusal, kBadConnection);
    d = decideAppend(3, "0", "118", afterInlet, "", "110X110");
    EXPECT_TRUE(d.refusal.isEmpty());
    EXPECT_EQ(d.l1, "0");
    EXPECT_EQ(d.l2, "118");
}

// Kind 2 zeroes its L1 after a bend only while the fifth argument equals the size inside the
// bend's entry.
TEST(FittingAppend, FittingTwoTellsABendByItsWholeEntry) {
    const std::optional<QString> afterBend = QStringLiteral("管件4&110X110");
    // The bend's list still shows its size: fitting 2 sits on its level.
    EXPECT_EQ(decideAppend(2, "103", "116", afterBend, "110X110", "").l1, "0");
    // The bend's list now shows another size: fitting 2 keeps its own L1, fitting 1 does not.
    EXPECT_EQ(decideAppend(2, "103", "116", afterBend, "75X75", "").l1, "103");
    EXPECT_EQ(decideAppend(1, "103", "116", afterBend, "75X75", "").l1, "0");
}

// Each case has a zero where its kind needs a value; kind 3 with L1 0 and kind 6 with L2 0 pass in
// the first test, so for those kinds only the other dimension counts.
TEST(FittingAppend, AZeroDimensionAsksForTheSize) {
    EXPECT_EQ(decideAppend(1, "0", "116", std::nullopt, "", "").refusal, kNeedSize);
    EXPECT_EQ(decideAppend(1, "103", "0", std::nullopt, "", "").refusal, kNeedSize);
    EXPECT_EQ(decideAppend(3, "0", "0", std::nullopt, "", "").refusal, kNeedSize);
    EXPECT_EQ(decideAppend(6, "0", "0", std::nullopt, "", "").refusal, kNeedSize);
    // The size test comes before the connection test.
    EXPECT_EQ(decideAppend(5, "0", "0", QStringLiteral("管件4&50X50"), "", "").refusal, kNeedSize);
}

// entryKind reads the number after the prefix and gives 0 when the prefix stands alone.
TEST(FittingAppend, EntryTextAndKind) {
    EXPECT_EQ(entryText(1, "110X110"), "管件1&110X110");
    EXPECT_EQ(entryKind("管件6&160X110"), 6);
    EXPECT_EQ(entryKind("管件"), 0);
}

// The height text carries three decimals even when nothing is summed.
TEST(FittingStack, EmptyListIsNoFailure) {
    Chain c;
    const StackResult r = c.run();
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.height, "0.000");
    EXPECT_EQ(r.count, 0);
}

// A lone fitting has both end centrelines as its own, so its values are zeroed and it adds
// nothing. The exception is kind 6, which keeps L1 48 and gives a height of 48.000.
TEST(FittingStack, SingleFittingIsMeasuredBetweenItsOwnCentrelines) {
    struct Case {
        const char* entry;
        QStringList values;
        QStringList after;
        const char* height;
    };
    const Case cases[] = {
        {"管件1&110X110", {"0", "116"}, {"0", "0"}, "0.000"},
        {"管件2&50X50", {"51", "55"}, {"0", "0"}, "0.000"},
        {"管件3&110X110", {"0", "118"}, {"0", "0"}, "0.000"},
        {"管件6&110X50", {"48", "0"}, {"48", "0"}, "48.000"},
        {"管件4&110X110", {"176.237590053236", "0"}, {"0", "0"}, "0.000"},
        {"管件5&110X110", {"125", "0"}, {"0", "0"}, "0.000"},
    };
    for (const Case& k : cases) {
        Chain c{{QString::fromUtf8(k.entry)}, k.values};
        const StackResult r = c.run();
        EXPECT_TRUE(r.messages.isEmpty()) << k.entry;
        EXPECT_EQ(c.values, k.after) << k.entry;
        EXPECT_EQ(r.height, k.height) << k.entry;
        EXPECT_EQ(r.count, 1);
    }
}

// The height sums what remains between the end centrelines, shown with three decimals. For
// example, 116 + 176.237590053236 = 292.237590053236 shows as 292.238, while a bend listed first
// leaves nothing to sum.
TEST(FittingStack, HeightsOfPassingChains) {
    struct Case {
        QStringList entries;
        QStringList values;
        const char* height;
    };
    const Case cases[] = {
        {{"管件1&110X110", "管件1&110X110"}, {"0", "116", "103", "116"}, "219.000"}, // 116 + 103
        {{"管件3&110X110", "管件1&110X110"}, {"0", "118", "103", "116"}, "221.000"}, // 118 + 103
        {{"管件1&110X110", "管件6&160X110", "管件1&160X160"},
         {"0", "116", "58", "0", "141", "155"},
         "315.000"}, // 116 + 58 + 141
        {{"管件1&110X110", "管件4&110X110"}, {"0", "116", "176.237590053236", "0"}, "292.238"},
        {{"管件4&110X110", "管件1&110X110"}, {"176.237590053236", "0", "0", "116"}, "0.000"},
    };
    for (const Case& k : cases) {
        Chain c{k.entries, k.values};
        const StackResult r = c.run();
        EXPECT_TRUE(r.messages.isEmpty()) << k.entries.join(' ').toStdString();
        EXPECT_EQ(r.height, k.height) << k.entries.join(' ').toStdString();
        EXPECT_EQ(r.count, k.entries.size());
    }
}

// The last L2 is set to 0 and the first L1 already is; with a bend listed first every value
// becomes 0, including the 103 and 116 of the fitting after it.
TEST(FittingStack, LevelsOutsideTheEndCentrelinesBecomeZero) {
    Chain c{{"管件1&110X110", "管件1&110X110"}, {"0", "116", "103", "116"}};
    c.run();
    EXPECT_EQ(c.values, (QStringList{"0", "116", "103", "0"}));

    Chain bend{{"管件4&110X110", "管件1&110X110"}, {"176.237590053236", "0", "103", "116"}};
    bend.run();
    EXPECT_EQ(bend.values, (QStringList{"0", "0", "0", "0"}));
}

// Only one size message appears even with three entries, the height falls back to "0" without
// decimals, and the count still reports every entry; the reducer case expects its text without the
// final mark.
TEST(FittingStack, SizeFaultsStopTheSizeCheckAtTheFirstPair) {
    struct Case {
        QStringList entries;
        const char* message;
    };
    const Case cases[] = {
        {{"管件4&110X110", "管件1&110X75"}, "请确认管件规格！"},  // D: 75 is not 110
        {{"管件1&110X110", "管件1&75X75"}, "请确认管件规格！"},   // S: 75 is not 110
        {{"管件1&110X110", "管件6&110X75"}, "请确认管件规格"},    // R: the reducer keeps the size
        {{"管件1&50X50", "管件5&150X150"}, "请确认管件规格！"},   // D: 150 is not 50
        {{"管件1&110X110", "管件2&75X75", "管件1&50X50"}, "请确认管件规格！"},
        {{"管件1&50X50", "管件1&150X150"}, "请确认管件规格！"}, // 50 and 150 differ though one ends the other
    };
    for (const Case& k : cases) {
        Chain c{k.entries, QStringList()};
        for (int i = 0; i < k.entries.size(); ++i)
            c.values << "100" << "100";
        const StackResult r = c.run();
        EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(k.message)}) << k.entries.join(' ').toStdString();
        EXPECT_EQ(r.height, "0");
        EXPECT_EQ(r.count, k.entries.size());
    }
}

// Each disallowed pair adds its own message, here kind 3 after kind 1 and kind 3 after kind 3; the
// failure height is "0" without decimals.
TEST(FittingStack, EveryBadConnectionIsReported) {
    Chain c{{"管件1&110X110", "管件3&110X110", "管件3&110X110"}, {"0", "116", "0", "118", "0", "118"}};
    const StackResult r = c.run();
    EXPECT_EQ(r.messages, (QStringList{kBadConnection, kBadConnection}));
    EXPECT_EQ(r.height, "0");
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(c.values.last(), "0"); // the ends are still set after a failure

    // Fitting 4 under fitting 4 and 6 under 5 pass the connection check; 5 under 4 fails it.
    Chain bends{{"管件4&110X110", "管件4&110X110"}, {"1", "0", "2", "0"}};
    EXPECT_TRUE(bends.run().messages.isEmpty());
    Chain inlet{{"管件4&110X110", "管件5&110X110"}, {"1", "0", "2", "0"}};
    EXPECT_EQ(inlet.run().messages, QStringList{kBadConnection});
}

TEST(FittingStack, SizeMessageComesBeforeConnectionMessages) {
    Chain c{{"管件1&110X110", "管件3&75X75"}, {"0", "116", "0", "90"}};
    // Fitting 3 under fitting 1 is not size-checked, so only the connection fails.
    EXPECT_EQ(c.run().messages, QStringList{kBadConnection});
    // 75X75 after 110X110 gives the size message, then kind 3 after kind 1 adds the connection
    // message behind it.
    Chain both{{"管件1&110X110", "管件1&75X75", "管件3&75X75"}, {"0", "116", "79", "87", "0", "90"}};
    EXPECT_EQ(both.run().messages, (QStringList{kBadSize, kBadConnection}));
}

TEST(FittingStack, AnEarlierBottomKeepsItsZeroWhenTheChainGrows) {
    Chain c{{"管件1&110X110", "管件1&110X110"}, {"0", "116", "103", "116"}};
    EXPECT_EQ(c.run().height, "219.000");
    // The second entry's L2 was set to 0 by the first run and is not restored, so it drops out of
    // the new sum.
    c.entries << "管件1&110X110";
    c.values << "103" << "116";
    EXPECT_EQ(c.run().height, "322.000"); // 116 + 103 + 103: the middle L2 stays 0

    Chain fresh{{"管件1&110X110", "管件1&110X110", "管件1&110X110"}, {"0", "116", "103", "116", "103", "116"}};
    EXPECT_EQ(fresh.run().height, "438.000"); // 116 + 103 + 116 + 103
}
