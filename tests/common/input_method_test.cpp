#include "support/window_test.h"

#include <QInputMethodEvent>

// Text typed through a Chinese input method (fcitx, ibus) reaches a box as a commit, not as keys.
namespace {

class InputMethodCommit : public WindowTest {
protected:
    static void commit(QLineEdit* box, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(box, &event);
    }

    // The text being composed, shown by the input method with its cursor at the end.
    static void compose(QLineEdit* box, const QString& preedit) {
        const QList<QInputMethodEvent::Attribute> cursor{
            {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}};
        QInputMethodEvent event(preedit, cursor);
        QCoreApplication::sendEvent(box, &event);
    }
};

} // namespace

TEST_F(InputMethodCommit, FilteredBoxesTakeTheCommitAsTheTypedKeys) {
    struct Case {
        const char* window;
        const char* box;
        const char* committed;
        const char* shown;
        const char* enabledBy = nullptr; // a check box that enables the box
    };
    const Case cases[] = {
        // Number boxes: digits and ".".
        {"Form21", "Text1", "2。5", "2.5"},
        {"Form21", "Text1", "１００", "100"},
        {"Form21", "Text1", "１２．５", "12.5"},
        {"Form21", "Text1", "2.5", "2.5"},
        {"Form21", "Text1", "ａｂ", ""},
        {"Form21", "Text1", "约3米", "3"},
        {"Form21", "Text1", "－３", "3"},
        // A temperature box also takes "-".
        {"Form26a", "Text4", "－１１。７", "-11.7"},
        {"Form26a", "Text4", "-2.5℃", "-2.5"},
        // A count box: digits only.
        {"Form0a", "Text1", "１２", "12", "Check1"},
        {"Form0a", "Text1", "2。5", "25", "Check1"},
        {"Form0a", "Text1", "－１", "1", "Check1"},
        // A box without a key filter takes the commit as it comes.
        {"Form23e", "Text11", "0。75", "0。75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box + " ← " + c.committed);
        FormBase* w = open(QString::fromUtf8(c.window));
        auto* box = control<QLineEdit>(w, QString::fromUtf8(c.box));
        ASSERT_NE(box, nullptr);
        if (c.enabledBy)
            control<QCheckBox>(w, QString::fromUtf8(c.enabledBy))->setChecked(true);
        EXPECT_TRUE(box->inputMethodQuery(Qt::ImEnabled).toBool());
        box->clear();
        compose(box, QString::fromUtf8(c.committed));
        EXPECT_EQ(box->text(), QString()) << "the composition is not in the box";
        commit(box, QString::fromUtf8(c.committed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        w->Unload();
        settle();
    }
}

TEST_F(InputMethodCommit, ACommitReplacesTheSelectionAsTypingDoesAndACompositionLeavesItAlone) {
    FormBase* w = open(QStringLiteral("Form21"));
    auto* box = control<QLineEdit>(w, QStringLiteral("Text1"));
    box->setText(QStringLiteral("123"));
    box->selectAll();

    // Composing, and a commit of which nothing passes: the box and its selection stay as they were.
    compose(box, QStringLiteral("ｙｉ"));
    commit(box, QStringLiteral("一"));
    EXPECT_EQ(box->text(), QStringLiteral("123"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("123"));

    compose(box, QStringLiteral("４"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("123"));
    commit(box, QStringLiteral("４"));
    EXPECT_EQ(box->text(), QStringLiteral("4"));
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_EQ(box->cursorPosition(), 1);

    // Into the middle of a number, the cursor after what was committed.
    box->setText(QStringLiteral("15"));
    box->setCursorPosition(1);
    commit(box, QStringLiteral("。"));
    EXPECT_EQ(box->text(), QStringLiteral("1.5"));
    EXPECT_EQ(box->cursorPosition(), 2);
}
