#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

// The main window: logo, disclaimer, version and credit boxes, and the menu bar from which every
// calculator opens. Closing it ends the program at once.
class Home : public FormBase {
    Q_OBJECT

public:
    Home();
    void Form_Load() override;

    // Minimises (新窗口运行子版块 ticked) or hides the main window, then shows the window `target`.
    void OpenCalculator(const QString& target);

    // The menu control called `name` (a top-level menu's or an item's action), or nullptr.
    QAction* menuControl(const QString& name) const;

    // Which of the two help-menu items for control files are visible, from the files in `folder`.
    void applyControlFileVisibility(const QString& folder);

    QGroupBox* Frame1;
    QLabel* Image1;
    QLabel* SoftLogo;
    QGroupBox* Frame4;
    QLabel* Label2;
    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QGroupBox* Frame5;
    QLabel* SoftName;
    QLabel* VerNum;
    QLabel* BuildDate;
    QCheckBox* Check1;
    QLabel* VerShort;
    QLabel* Update;

    QMenu* 注册控件;
    QAction* 表格控件;
    QAction* 对话框控件;

protected:
    // The close box, Alt+F4 or the system closing the window: ends the program.
    bool Form_Unload() override;

private:
    void buildMenus();
};
