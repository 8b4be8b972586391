/*
 * Tests the Form13 storm-intensity window end to end. The fixture registers two CallerFace forms
 * that open the window in custom-formula mode, can write encoded override records to the override
 * file before the window loads, and reads the four parameter boxes in a fixed order. The tests
 * cover the state after loading, province and city selection, computing through Command1 or
 * computeIntensity, failures that clear the result and post one message, and the order of the zone
 * warning. They also cover saved records, handing a typed formula back to the calling face, cancel
 * and close, input filtering, and saves refused while another window or computer holds the turn at
 * the file.
 */
#include "common/list_control.h"
#include "saves/file_replacement.h"
#include "storm/storm_override.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// Stands in for a rainwater face: the formula labels and the custom-formula check box that the
// dialog writes, the box wired as the faces wire it.
class CallerFace : public FormBase {
public:
    explicit CallerFace(const QString& name) : FormBase(name, name, 4935, 2000) {
        // The placeholder texts let tests tell whether the dialog wrote a face's labels: they must
        // stay "numerator" on a face that did not open it, or that was refused.
        Label6 = new QLabel(QStringLiteral("numerator"), client());
        Label6->setObjectName(QStringLiteral("Label6"));
        Label29 = new QLabel(QStringLiteral("denominator"), client());
        Label29->setObjectName(QStringLiteral("Label29"));
        Check2 = new QCheckBox(QStringLiteral("自定义暴雨强度"), client());
        Check2->setObjectName(QStringLiteral("Check2"));
        // Turning the box on passes this face's object name to customFormulaOn, and the window
        // shows that name in Text11. Turning it off calls customFormulaOff, which clears Text11
        // but leaves the window shown (DialogWithClearedMarkWritesNoLabel).
        connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
            Form13* service = form<Form13>();
            if (on)
                service->customFormulaOn(objectName());
            else
                service->customFormulaOff();
        });
    }
    QLabel* Label6;
    QLabel* Label29;
    QCheckBox* Check2;
};

class StormService : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        // Both faces come from this same factory under different names, so a test can check that
        // the window writes back only to the face whose box opened it.
        qm::forms().registerFactory(QStringLiteral("Form13a"), [] { return new CallerFace(QStringLiteral("Form13a")); });
        qm::forms().registerFactory(QStringLiteral("Form13b"), [] { return new CallerFace(QStringLiteral("Form13b")); });
    }

    Form13* service() { return form<Form13>(); }
    // The static_cast holds only for Form13a and Form13b, the two names registered with CallerFace
    // factories in SetUp.
    CallerFace* face(const char* name) { return static_cast<CallerFace*>(qm::forms().load(QLatin1String(name))); }

    // Must run before service() loads the window, because loading selects 天津市 and reads this file.
    // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on after
    // a failed open.
    void writeOverrides(const QList<qm::storm::OverrideRecord>& records) {
        QByteArray bytes;
        for (const auto& r : records)
            bytes += qm::storm::encodeOverrideRecord(r);
        QFile f(qm::storm::overrideFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The order is A, C, b, n, matching every expected list below.
    static QStringList params(Form13* s) {
        return {s->Func_167A->text(), s->Func_C->text(), s->Func_b->text(), s->Func_n->text()};
    }
};

} // namespace

// The formula text is built from the parameters: "A×(1+CLgP)" over "(T+b)^n". With 3833.34, 0.85,
// 17 and 0.85 this gives the two strings checked at the end.
TEST_F(StormService, LoadsHiddenOnTianjin) {
    Form13* s = service();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), "暴雨强度");
    EXPECT_EQ(qm::ListCount(s->Combo1), 31);
    EXPECT_EQ(qm::ListIndex(s->Combo1), 1);
    EXPECT_EQ(s->cityList(), QStringList{"天津市"});
    EXPECT_EQ(qm::Text(s->Combo2), "天津市");
    EXPECT_EQ(qm::ListIndex(s->Combo3), 0);
    EXPECT_EQ(qm::List(s->Combo3, 0), "暴雨强度q（L/s·ha）");
    EXPECT_EQ(qm::List(s->Combo3, 1), "暴雨强度i（mm/Min）");
    EXPECT_EQ(qm::List(s->Combo3, 2), "暴雨强度i（mm/H）");
    EXPECT_EQ(s->Text3->text(), "q=");
    EXPECT_EQ(s->Text6->text(), "Text6");
    EXPECT_EQ(s->Text11->text(), "返回标记");
    EXPECT_EQ(params(s), QStringList({"3833.34", "0.85", "17", "0.85"}));
    EXPECT_EQ(s->formulaNumerator(), "3833.34×(1+0.85LgP)");
    EXPECT_EQ(s->formulaDenominator(), "(T+17)^0.85");
    EXPECT_EQ(s->Command1->text(), "计  算");
}

// Province 0 carries the parameter names themselves as values. Province 3 stores unit index 1, so
// the prefix switches to "i=". Province 2 opens on its first zone entry.
TEST_F(StormService, ProvinceChoiceLoadsItsFirstEntryAndUnit) {
    Form13* s = service();
    s->selectProvince(0);
    EXPECT_EQ(s->cityList(), QStringList{"自定义"});
    EXPECT_EQ(params(s), QStringList({"167A", "C", "b", "n"}));
    EXPECT_EQ(s->formulaPrefix(), "q=");

    s->selectProvince(3);
    EXPECT_EQ(qm::ListIndex(s->Combo3), 1);
    EXPECT_EQ(s->formulaPrefix(), "i=");

    s->selectProvince(2);
    EXPECT_EQ(s->cityList().size(), 5);
    EXPECT_EQ(qm::Text(s->Combo2), "I区(T≤180Min)");
    EXPECT_EQ(params(s), QStringList({"3064", "0.74", "11.35", "0.912"}));
    EXPECT_EQ(s->formulaPrefix(), "q=");

    s->selectProvince(16);
    EXPECT_EQ(s->cityList().size(), 38);
    qm::setText(s->Combo1, QStringLiteral("新  疆"));
    s->selectCity(4);
    EXPECT_EQ(qm::Text(s->Combo2), "奇台");
    EXPECT_EQ(s->Func_167A->text(), "86.30");
}

// Text4 is P and Text5 is T. For example, 3833.34×(1+0.85·lg3)/(5+17)^0.85 ≈ 5387.9/13.838 ≈
// 389.37, the result written to Text6 by both paths.
TEST_F(StormService, ComputeThroughControlsAndThroughTheFunctionAgree) {
    Form13* s = service();
    s->Text4->setText(QStringLiteral("3"));
    s->Text5->setText(QStringLiteral("5"));
    s->Command1->click();
    EXPECT_EQ(s->Text6->text(), "389.372530159524");

    const auto q = s->computeIntensity(QStringLiteral("3"), QStringLiteral("5"));
    ASSERT_TRUE(q);
    EXPECT_DOUBLE_EQ(*q, 389.372530159524);
    EXPECT_EQ(s->Text4->text(), "3");
    EXPECT_EQ(s->Text5->text(), "5");

    // Selecting a province refreshes the parameters but leaves Text6 as it was until the next
    // computation.
    s->selectProvince(3);
    EXPECT_EQ(s->Text6->text(), "389.372530159524") << "a selection computes nothing";
    // 上海市's formula is in i (mm/min): 17.812/(5+10.472)^0.796 ≈ 2.0129. The 335.49 shown equals
    // that times 10000/60, which is q in L/s·ha.
    const auto shanghai = s->computeIntensity(QStringLiteral("1"), QStringLiteral("5"));
    ASSERT_TRUE(shanghai);
    EXPECT_EQ(s->Text6->text(), "335.49222239089");
    EXPECT_TRUE(messages().empty());
}

TEST_F(StormService, CityWithoutCarriedFormulaSaysSoAndLeavesNoOldValue) {
    Form13* s = service();
    ASSERT_TRUE(s->computeIntensity(QStringLiteral("3"), QStringLiteral("5")));
    // Province 12 opens on 南京, which carries no built-in parameters, so all four boxes come back
    // empty.
    s->selectProvince(12);
    EXPECT_EQ(qm::Text(s->Combo2), "南京");
    EXPECT_EQ(params(s), QStringList({"", "", "", ""}));
    EXPECT_EQ(s->formulaPrefix(), "q=");

    // The failure clears Text6 even though it still held the earlier result. It posts exactly one
    // message, quoting the city name.
    EXPECT_FALSE(s->computeIntensity(QStringLiteral("3"), QStringLiteral("5")));
    EXPECT_TRUE(s->Text6->text().isEmpty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(lastMessage().contains("“南京”"));
    EXPECT_EQ(messages().back().title, "Quillmere");

    // Typed in the dialog, the formula computes.
    s->Func_167A->setText(QStringLiteral("2000"));
    s->Func_C->setText(QStringLiteral("0"));
    s->Func_b->setText(QStringLiteral("10"));
    s->Func_n->setText(QStringLiteral("1"));
    // With C=0 the numerator is just A: 2000/(5+10)^1 = 133.333…
    const auto q = s->computeIntensity(QStringLiteral("3"), QStringLiteral("5"));
    ASSERT_TRUE(q);
    EXPECT_EQ(s->Text6->text(), "133.333333333333"); // 2000 / 15
    EXPECT_EQ(*q, 133.333333333333);
}

TEST_F(StormService, FailedComputationClearsTheResult) {
    Form13* s = service();
    ASSERT_TRUE(s->computeIntensity(QStringLiteral("3"), QStringLiteral("5")));
    // Province 0 leaves non-numeric names in the boxes, and an empty P fails as well. Each failure
    // clears Text6 and adds one message, giving two in all.
    s->selectProvince(0);
    EXPECT_FALSE(s->computeIntensity(QStringLiteral("3"), QStringLiteral("5")));
    EXPECT_TRUE(s->Text6->text().isEmpty());
    s->selectProvince(1);
    EXPECT_FALSE(s->computeIntensity(QStringLiteral(""), QStringLiteral("5")));
    EXPECT_TRUE(s->Text6->text().isEmpty());
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(StormService, ZoneWarningComesAfterTheResultIsWritten) {
    Form13* s = service();
    s->selectProvince(2);
    // The zone label of this entry limits P to 10 or less, so P=20 raises the warning.
    s->selectCity(1); // II区(P≤10，T≤120Min)
    QString textWhenWarned;
    // The interceptor records Text6 at the moment the warning is shown. A non-empty value that
    // matches the final text proves that the result is written before the warning.
    qm::setMessageInterceptor([&](const qm::MessageRequest& request) {
        textWhenWarned = s->Text6->text();
        EXPECT_EQ(request.text, "重现期超出适用范围，建议复核数据及公式");
        return QMessageBox::Ok;
    });
    const auto q = s->computeIntensity(QStringLiteral("20"), QStringLiteral("10"));
    ASSERT_TRUE(q);
    EXPECT_FALSE(textWhenWarned.isEmpty());
    EXPECT_EQ(textWhenWarned, s->Text6->text());
}

TEST_F(StormService, SavedRecordOverridesTheCityOnEverySelection) {
    // Both records are for 天津市. The window applies the second one (unit 2, empty b), so a later
    // record for the same city wins over an earlier one.
    writeOverrides({{QStringLiteral("天津市"), 0, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4")},
                    {QStringLiteral("天津市"), 2, QStringLiteral("5000"), QStringLiteral("0.9"), QStringLiteral(""),
                     QStringLiteral("0.8")}});
    Form13* s = service();
    EXPECT_EQ(params(s), QStringList({"5000", "0.9", "", "0.8"}));
    EXPECT_EQ(qm::ListIndex(s->Combo3), 2);
    EXPECT_EQ(s->formulaPrefix(), "i=");

    // Saving from the dialog: 上海市 with unit 1 and a new A.
    s->selectProvince(3);
    s->Func_167A->setText(QStringLiteral("20"));
    // Command4 saves the current city's boxes together with its unit. Selecting another province
    // and then coming back shows that the saved A and unit 1 are read again.
    s->Command4->click();
    EXPECT_EQ(lastMessage(), "保存成功！");
    s->selectProvince(1);
    s->selectProvince(3);
    EXPECT_EQ(s->Func_167A->text(), "20");
    EXPECT_EQ(qm::ListIndex(s->Combo3), 1);
    EXPECT_EQ(s->formulaPrefix(), "i=");

    // A city without a record keeps its built-in values.
    s->selectProvince(2);
    EXPECT_EQ(s->Func_167A->text(), "3064");
}

TEST_F(StormService, DialogHandsTheTypedFormulaBack) {
    CallerFace* b = face("Form13b");
    CallerFace* a = face("Form13a");
    Form13* s = service();
    // Checking the box shows the window, puts focus in Func_167A, checks the window's own Check2
    // and names the caller in Text11.
    b->Check2->setChecked(true);
    settle();
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->Func_167A->hasFocus());
    EXPECT_TRUE(s->Check2->isChecked());
    EXPECT_EQ(s->Text11->text(), "Form13b");

    // An empty box stops 返回.
    s->Func_b->clear();
    // With any box empty, Command2 refuses: the window stays shown, focus moves to the empty box
    // and the caller's labels are left alone.
    click(s->Command2);
    EXPECT_EQ(lastMessage(), "参数不全，请确认！如需取消自定义，请按取消按钮！");
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->Func_b->hasFocus());
    EXPECT_EQ(b->Label6->text(), "numerator");

    type(s->Func_167A, QStringLiteral("2000"));
    type(s->Func_C, QStringLiteral("0.8"));
    type(s->Func_b, QStringLiteral("10"));
    type(s->Func_n, QStringLiteral("0.7"));
    // Only b receives the formula strings. Its check box stays on, and a is untouched.
    click(s->Command2);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(b->Label6->text(), "2000×(1+0.8LgP)");
    EXPECT_EQ(b->Label29->text(), "(T+10)^0.7");
    EXPECT_EQ(a->Label6->text(), "numerator");
    EXPECT_TRUE(b->Check2->isChecked());

    // The typed values serve the next computation, until a new selection.
    const auto q = s->computeIntensity(QStringLiteral("1"), QStringLiteral("5"));
    ASSERT_TRUE(q);
    EXPECT_NEAR(*q, 2000 / std::pow(15.0, 0.7), 1e-9);
    s->selectProvince(3);
    EXPECT_EQ(params(s), QStringList({"17.812", "0.82349", "10.472", "0.796"}));
}

TEST_F(StormService, DialogWithClearedMarkWritesNoLabel) {
    CallerFace* a = face("Form13a");
    Form13* s = service();
    // Unchecking clears Text11, so the later Command2 hides the window without writing any
    // caller's labels.
    a->Check2->setChecked(true);
    a->Check2->setChecked(false);
    EXPECT_TRUE(s->isVisible()) << "clearing the box does not hide the dialog";
    EXPECT_TRUE(s->Text11->text().isEmpty());
    click(s->Command2);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(a->Label6->text(), "numerator");
}

TEST_F(StormService, CancelDropsTheEditsAndKeepsTheCallersSelection) {
    CallerFace* a = face("Form13a");
    Form13* s = service();
    s->selectProvince(2);
    s->selectCity(3);
    a->Check2->setChecked(true);
    type(s->Func_167A, QStringLiteral("1"));
    s->Combo3->setCurrentIndex(2);
    // Command3 unchecks both boxes, clears Text11 and hides the window, but keeps it loaded. It
    // restores the stored values of the current selection (province 2, city 3) and unit 0,
    // dropping the typed A and unit 2.
    click(s->Command3);
    EXPECT_FALSE(a->Check2->isChecked());
    EXPECT_FALSE(s->Check2->isChecked());
    EXPECT_TRUE(s->Text11->text().isEmpty());
    EXPECT_FALSE(s->isVisible());
    ASSERT_TRUE(qm::forms().isLoaded("Form13"));
    EXPECT_EQ(qm::ListIndex(s->Combo1), 2);
    EXPECT_EQ(qm::ListIndex(s->Combo2), 3);
    EXPECT_EQ(params(s), QStringList({"1378", "1.047", "8", "0.642"}));
    EXPECT_EQ(qm::ListIndex(s->Combo3), 0);

    // The close box does the same.
    a->Check2->setChecked(true);
    s->Func_C->setText(QStringLiteral("9"));
    // Closing the window goes the same way as Command3: the form stays loaded, and the typed C
    // returns to its stored value.
    s->close();
    settle();
    ASSERT_TRUE(qm::forms().isLoaded("Form13"));
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(a->Check2->isChecked());
    EXPECT_EQ(s->Func_C->text(), "1.047");
}

TEST_F(StormService, OnlyTheCoefficientBoxRefusesLetters) {
    Form13* s = service();
    // Letters are filtered out of Func_167A as they are typed ("12a3" becomes "123"), while Func_C
    // keeps "x1".
    type(s->Func_167A, QStringLiteral("12a3"));
    EXPECT_EQ(s->Func_167A->text(), "123");
    type(s->Func_C, QStringLiteral("x1"));
    EXPECT_EQ(s->Func_C->text(), "x1");
    EXPECT_EQ(s->Command2->toolTip(), "返回数据本次启动有效，不改变城市默认参数");
    EXPECT_EQ(s->Command4->toolTip(), "改变城市默认参数，无法恢复，请谨慎操作！");
    EXPECT_EQ(s->Command3->toolTip(), "不保存当前参数");
}

// Another window's save holds the turn at RFInt.ini all the ten seconds this one waits: 保  存 says that
// another window is saving the file, not that the disk may not be writable, and the file stays as it was.
TEST_F(StormService, ASaveWhileAnotherWindowSavesSaysSo) {
    Form13* s = service();
    s->selectProvince(3);
    // This first save creates the file, so its bytes can be compared after the refused save.
    s->Command4->click();
    ASSERT_EQ(lastMessage(), "保存成功！");
    const QString file = qm::storm::overrideFilePath();
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    // Holding the turn through FileReplacement with WaitForTurn makes the second Command4 wait and
    // then give up.
    qm::FileReplacement otherWindow(file);
    QString reason;
    ASSERT_TRUE(otherWindow.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn)) << reason.toStdString();
    s->Command4->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("未能保存：另一个窗口正在保存“%1”，请稍后再试。").arg(QDir::toNativeSeparators(file)));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
}

// Another machine's save (of a home used from two computers) holds its turn at RFInt.ini all the ten
// seconds this one waits: 保  存 names that computer and the file its turn left, not the disk.
TEST_F(StormService, ASaveWhileAnotherComputerSavesNamesIt) {
    Form13* s = service();
    s->selectProvince(3);
    const QString file = qm::storm::overrideFilePath();
    // The turn file sits beside the override file under this fixed name. Its time field is set to
    // now, and its host names another computer.
    const QString turn = QFileInfo(file).dir().filePath(QStringLiteral(".RFInt.ini.quillmere-turn"));
    QFile other(turn);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("quillmere turn\nhost=设计室-2\nmachine=0123abcd\nboot=4567ef01\nspace=1\npid=4242\nstart=99\ntime=" +
                QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n');
    other.close();
    s->Command4->click();
    const QString said = lastMessage();
    EXPECT_TRUE(said.startsWith(QStringLiteral("未能保存“%1”：计算机“设计室-2”自 ").arg(QDir::toNativeSeparators(file)))) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(turn))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("请检查软件所在磁盘"))) << said.toStdString();
    // No save ran before this one, so the file must still be absent afterwards. The turn file is
    // removed at the end so that it does not outlast the test.
    EXPECT_FALSE(QFile::exists(file));
    QFile::remove(turn);
}
