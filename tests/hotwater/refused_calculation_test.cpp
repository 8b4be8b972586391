#include "hotwater/heat_calculator_window.h"
#include "hotwater/pool_window.h"
#include "support/window_test.h"

#include <utility>
#include <vector>

namespace {

using RefusedCalculation = WindowTest;

} // namespace

// A calculation that refuses an input leaves none of the results of the inputs before it: a text an
// input method or a paste left in a box empties every result that 计算 writes.
TEST_F(RefusedCalculation, EmptiesEveryResultItWrites) {
    struct Case {
        const char* window;
        std::vector<std::pair<const char*, const char*>> inputs; // what the first calculation needs
        const char* box;
        const char* text;
        const char* message;
        std::vector<const char*> results;
    };
    const Case cases[] = {
        {"Form18", {{"Text4", "30"}}, "Text5", "0。0。5", "水嘴流量应为数字，请重新输入",
         {"Text10", "Text8", "Text6", "Text9"}},
        {"Form23c", {{"Text2", "100"}}, "Text3", "1５个", "请输入数据！", {"Text9", "Text15", "Text16"}},
        {"Form23d", {{"Text2", "1000"}}, "Text1", "5。5℃", "冷水温度应为数字，请重新输入", {"Text3"}},
        {"Form23f", {{"Text2", "100"}}, "Text2", "１００升", "热水定额应为数字，请重新输入", {"Text3"}},
        {"Form31", {}, "Text2", "1。6米", "泳池深度应为数字，请重新输入",
         {"Text11", "Text12", "Text13", "Text14", "Text15", "Text16", "Text17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box + " = " + c.text);
        FormBase* w = open(QString::fromUtf8(c.window));
        ASSERT_NE(w, nullptr);
        for (const auto& [box, text] : c.inputs)
            control<QLineEdit>(w, QString::fromUtf8(box))->setText(QString::fromUtf8(text));
        auto* compute = control<QPushButton>(w, QStringLiteral("Command1"));
        clearMessages();
        compute->click();
        ASSERT_TRUE(messages().empty()) << lastMessage().toStdString();
        for (const char* result : c.results)
            ASSERT_FALSE(control<QLineEdit>(w, QString::fromUtf8(result))->text().isEmpty()) << result;

        control<QLineEdit>(w, QString::fromUtf8(c.box))->setText(QString::fromUtf8(c.text));
        compute->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
        for (const char* result : c.results)
            EXPECT_EQ(control<QLineEdit>(w, QString::fromUtf8(result))->text(), QString()) << result;
        w->Unload();
        settle();
    }
}

// The pool's make-up heat comes from the heat calculator run unseen: when that refuses, so does the pool.
TEST_F(RefusedCalculation, PoolRefusesWithTheHeatCalculatorItRunsUnseen) {
    auto* pool = static_cast<Form31*>(open(QStringLiteral("Form31")));
    ASSERT_NE(pool, nullptr);
    click(pool->Command1);
    ASSERT_TRUE(messages().empty());
    ASSERT_EQ(pool->Text13->text(), "37.32");
    // (27 + 10^308) °C × 0.996511 × 33600 L lies beyond the range of numbers.
    pool->Text10->setText(QStringLiteral("-1e308"));
    click(pool->Command1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "耗热量超出计算范围，请检查输入数据");
    EXPECT_EQ(messages()[1].text, "补充水加热热量无法计算，请检查输入数据");
    auto* heat = static_cast<Form23d*>(qm::forms().find(QStringLiteral("Form23d")));
    ASSERT_NE(heat, nullptr);
    EXPECT_FALSE(heat->isVisible());
    EXPECT_EQ(heat->Text3->text(), QString());
    for (QLineEdit* result : {pool->Text11, pool->Text12, pool->Text13, pool->Text14, pool->Text15, pool->Text16,
                              pool->Text17})
        EXPECT_EQ(result->text(), QString()) << result->objectName().toStdString();
}
