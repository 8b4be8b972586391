#include "common/app_paths.h"
#include "common/list_control.h"
#include "pipes/pipe_catalogue.h"
#include "rain/rain_system_window.h"
#include "rain/suspended_pipe_window.h"
#include "storm/storm_calculator_window.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < qm::ListCount(combo); ++i)
        texts << qm::List(combo, i);
    return texts;
}

class RainFace : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dataDir_.isValid());
        qm::setUserDataDirForTests(dataDir_.path());
    }
    void TearDown() override {
        WindowTest::TearDown();
        qm::setUserDataDirForTests({});
    }

    Form13a* face() { return static_cast<Form13a*>(open(QStringLiteral("Form13a"))); }
    static Form13* service() { return form<Form13>(); }

    // Chooses a province and a city by their texts, as a user picks them from the lists.
    static void chooseCity(Form13a* f, const QString& province, const QString& city) {
        ASSERT_TRUE(qm::setText(f->Combo6, province));
        ASSERT_TRUE(qm::setText(f->Combo3, city));
    }

    QTemporaryDir dataDir_;
};

} // namespace

TEST_F(RainFace, OpensOnTianjinInTheSingleOutletMode) {
    Form13a* f = face();
    EXPECT_EQ(f->objectName(), "Form13a");
    EXPECT_TRUE(f->windowTitle().startsWith("雨水系统_"));
    EXPECT_TRUE(f->Option1->isChecked());
    EXPECT_EQ(qm::ListCount(f->Combo6), 31);
    EXPECT_EQ(qm::Text(f->Combo6), "天津市");
    EXPECT_EQ(items(f->Combo3), QStringList{"天津市"});
    EXPECT_EQ(f->Label5->text(), "q=");
    EXPECT_EQ(f->Label6->text(), "3833.34×(1+0.85LgP)");
    EXPECT_EQ(f->Label29->text(), "(T+17)^0.85");
    EXPECT_EQ(f->Text11->text(), "5");
    EXPECT_EQ(f->Text12->text(), "3");
    EXPECT_EQ(f->Text14->text(), "1.0");
    EXPECT_EQ(f->Text13->text(), "");
    EXPECT_EQ(qm::Text(f->Combo4), "屋面");
    EXPECT_EQ(qm::Text(f->Combo9), "1.0");
    EXPECT_EQ(qm::Text(f->Combo8), "1");
    EXPECT_EQ(qm::Text(f->Combo10), "一般建筑物屋面2~5年");
    EXPECT_EQ(items(f->Combo5), (QStringList{"塑料管", "铸铁管", "钢管"}));
    EXPECT_EQ(qm::ListIndex(f->Combo5), 0);
    EXPECT_FALSE(f->Text5->isVisible());
    EXPECT_FALSE(f->Label20->isVisible());
    EXPECT_FALSE(f->Check1->isEnabled());
    EXPECT_FALSE(f->Check2->isChecked());
    EXPECT_FALSE(service()->Check2->isChecked());
    for (QWidget* working : std::initializer_list<QWidget*>{f->Combo1, f->Combo2, f->Combo7, f->Text15})
        EXPECT_FALSE(working->isVisible()) << working->objectName().toStdString();
    EXPECT_EQ(f->Text15->text(), "i");
}
