#pragma once

#include "support/busy_machine.h"
#include "support/file_bytes.h"

#include "common/form_base.h"
#include "common/form_registry.h"
#include "common/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

// The outcome of a wait for a state, as the test asserts on it: a wait that did not come also ends the
// program's run once the current test is over (its other tests left unrun), so that a program of many
// tests that ctest runs as one test (the placement tests over every window) fails within one wait, not
// one wait a test, and never on ctest's time limit.
[[nodiscard]] ::testing::AssertionResult waited(::testing::AssertionResult outcome);
[[nodiscard]] inline ::testing::AssertionResult waited(bool came, const std::string& what) {
    return waited(came ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << what);
}

// A window test: every window registered, none loaded at the start, message boxes recorded instead
// of shown, and ending the program recorded instead of quitting.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the splash and the main window as the start-up does, without waiting for the timer.
    FormBase* startProgram();

    // Opens a window as the main menu does and returns it once it is the active window; nullptr when it
    // is not, the failure recorded with what did not come: the caller asserts on it, so that the test
    // ends there.
    [[nodiscard]] FormBase* open(const QString& name);

    template <class T = QWidget>
    static T* control(QWidget* window, const QString& name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << "no control " << name.toStdString() << " in " << window->objectName().toStdString();
        return found;
    }

    // Makes the window the active one once it is on the screen, so that focus behaves as on a desktop.
    // Fails, saying what did not come and what was there instead, when the window is not shown or not
    // active within kStateWaitMs: the caller asserts on it.
    [[nodiscard]] static ::testing::AssertionResult activate(QWidget* window);
    // For a helper that returns the window it waited for: records the wait that failed, and gives the
    // nullptr on which the caller's assertion ends the test.
    static std::nullptr_t failed(const ::testing::AssertionResult& wait);
    // Types into a box as a user would: focus, select all, keys (through the box's key filter).
    static void type(QLineEdit* box, const QString& text, bool replace = true);
    static void click(QPushButton* button);

    // Answer the next message box with `button` (default: OK / the first button).
    void answerNext(QMessageBox::StandardButton button) { answers_.push_back(button); }
    const std::vector<qm::MessageRequest>& messages() const { return messages_; }
    QString lastMessage() const { return messages_.empty() ? QString() : messages_.back().text; }
    void clearMessages() { messages_.clear(); }
    int programEnds() const { return programEnds_; }

    // Lets deferred deletes and single-shot timers run.
    static void settle();

private:
    std::vector<qm::MessageRequest> messages_;
    std::deque<QMessageBox::StandardButton> answers_;
    int programEnds_ = 0;
};

// A window test whose per-user data folder (the storm overrides and other settings) is a temporary
// folder of its own, empty at the start.
class UserDataWindowTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<QTemporaryDir> dataDir_;
};

// The items of a drop-down list, in order.
QStringList items(const QComboBox* combo);

// The names of every registered window, sorted.
QStringList registeredWindowNames();

// Printing QString in test failures.
void PrintTo(const QString& s, std::ostream* os);
