#pragma once

#include "common/form_base.h"
#include "shell/menu_tree.h"

#include <QLabel>
#include <QPushButton>

// Stands in for a menu window whose calculator is not built yet: its design caption, its 返回 button
// under the button's own name, and the way it goes back to the main window.
class PlaceholderWindow : public FormBase {
    Q_OBJECT

public:
    explicit PlaceholderWindow(const qm::WindowInfo& info);
    void Form_Load() override;

    QLabel* Notice;
    QPushButton* ReturnButton;

protected:
    bool Form_Unload() override;

private:
    bool leavesHomeAlone_;
};
