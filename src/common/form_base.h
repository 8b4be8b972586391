#pragma once

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMenu;
#include <QPushButton>

namespace qm {
class FormRegistry;
}

// The base of every window of the program. A window is created hidden when first used, runs its
// Form_Load once, shows modeless, and on unload runs its Form_Unload and is destroyed. Controls are
// placed in twips on client(); each control is a member whose objectName() is its own name.
class FormBase : public QMainWindow {
    Q_OBJECT

public:
    // `name` is the window's name (Form13a, Home); `designCaption` its caption before CaptionSuffix.
    FormBase(const QString& name, const QString& designCaption, int clientWidthTwips, int clientHeightTwips);
    ~FormBase() override;

    // The area the controls are placed on (below the menu bar, if the window has one).
    QWidget* client() const { return client_; }
    QString designCaption() const { return designCaption_; }

    // Runs once, right after the window is created, before anything else uses it.
    virtual void Form_Load() {}

    // Shows the window modeless and in front, in its normal state unless it is minimised by the caller.
    // Its first showing centres it on the screen of the active window (else the primary screen), unless
    // it was given a place before (placeAt); later showings keep the place it was left at. Its frame,
    // title bar included, lies wholly on the screens' free area, or is moved inside that of its screen; a
    // window larger than that area has the frame's top left corner at the area's.
    void Show();
    // Moves the window's frame to `topLeft` (global coordinates); a first Show then keeps this place.
    void placeAt(const QPoint& topLeft);
    // Gives the window its place in `corner` of the screen's free area, where its frame stays once the
    // window manager has framed it.
    void placeInCorner(Qt::Corner corner);
    // Whether the window has its place: it was shown or given one.
    bool hasPlace() const { return placed_; }
    void Hide() { hide(); }
    // 0 normal, 1 minimised, 2 maximised.
    int WindowState() const;
    void setWindowStateValue(int state);

    // Unloads the window: Form_QueryUnload and Form_Unload run (either may cancel), then the window
    // goes away and its next use creates it afresh. An unload already under way is not started again.
    void Unload();
    bool isUnloading() const { return unloading_; }

    // Shows the main window in its normal state, then unloads this window.
    void ReturnToHome();

    // The buttons pressed by Enter and by Esc from anywhere in the window, also when they lie outside
    // the visible area.
    void setDefaultButton(QPushButton* button) { defaultButton_ = button; }
    void setCancelButton(QPushButton* button) { cancelButton_ = button; }
    QPushButton* defaultButton() const { return defaultButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // The 计算器 menu command: starts the desktop calculator.
    void CalculatorMenu_Click();

    // A control that lies where the user cannot see it (beyond the client area, or under other
    // controls) is no Tab stop while it lies there, so that no key lands in it unseen; this lets Tab
    // reach `control` all the same. Code may give any control the focus whatever its place.
    void keepTabStopOutOfSight(QWidget* control);

protected:
    // Close box, Alt+F4 or Unload: return true to cancel.
    virtual bool Form_QueryUnload(bool closeBox) {
        Q_UNUSED(closeBox);
        return false;
    }
    virtual bool Form_Unload() { return false; }

    // The caption becomes the design caption, "_" and the main window's short version text.
    void CaptionSuffix();
    // Three footer labels copy the splash window's three credit lines.
    void CreditFooter(QLabel* line1, QLabel* line2, QLabel* line3);
    // Adds the menu command 计算器 to the menu bar (or to `menu`), wired to CalculatorMenu_Click.
    QAction* addCalculatorMenu(QMenu* menu = nullptr);
    // Adds a command to the menu bar, named `objectName` and wired to a handler of the window.
    template <class Form>
    QAction* addMenuCommand(const char* objectName, const QString& caption, void (Form::*handler)()) {
        QAction* action = menuBarAction(objectName, caption);
        connect(action, &QAction::triggered, static_cast<Form*>(this), handler);
        return action;
    }
    // Adds a menu command that shows one fixed reference text in a message box.
    QAction* addReferenceMessageMenu(const QString& caption, const QString& text, const QString& objectName = {});
    // Puts a report text into the report window and shows it.
    void ReportToViewer(const QString& text);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // Sets the fixed client size in twips (a window that resizes itself at load calls it again).
    void setClientSizeTwips(int width, int height);

private:
    void unloadFrom(bool closeBox);
    // Takes the Tab stop from each control out of sight, and gives it back to each that is in sight again.
    void withholdUnseenTabStops();
    QAction* menuBarAction(const char* objectName, const QString& caption);

    QWidget* client_;
    QString designCaption_;
    QPointer<QPushButton> defaultButton_;
    QPointer<QPushButton> cancelButton_;
    bool unloading_ = false;
    bool placed_ = false;
};

namespace qm {
// The main window, through the registry.
FormBase* home();
// Shows the main window; with `normalState` also restores it from minimised (the ReturnToHome half).
void showHome(bool normalState);
// The short version text ("4.5.10") of the main window.
QString verShort();
} // namespace qm
