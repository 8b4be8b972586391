#pragma once

#include "common/form_base.h"
#include "common/report_viewer.h"

class QAction;
class QPlainTextEdit;

// The report window: shows a calculator's report text (or the change log), lets the user edit it and
// save it as a text file.
class Form9 : public FormBase, public qm::ReportViewer {
    Q_OBJECT

public:
    Form9();

    void Form_Load() override;
    // ReportToViewer: shows the window and replaces its text.
    void presentReport(const QString& text) override;

    // Keeps the window at least 4000 × 2000 twips (a window dragged narrower gets a fixed border) and
    // the text box 200 twips narrower and 780 lower than the window.
    void Form_Resize();
    // 1 fixed single (cannot be dragged to another size), 2 sizable.
    int BorderStyle() const { return fixedBorder_ ? 1 : 2; }

    void 保存_Click();
    void 返回_Click();

    QPlainTextEdit* Text1;
    QAction* 保存;
    QAction* 返回;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QSize designSize_;
    bool fixedBorder_ = false;
    bool resizing_ = false;
};
