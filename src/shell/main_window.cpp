/*
 * Builds the main window, with every position and size given in twips. The constructor places the
 * logo, disclaimer, credit and version boxes and the 新窗口运行子版块 check box. It then builds the menu
 * bar from the calculator menu table, plus a help menu built by hand. Form_Load then cuts the
 * visible height, fills the texts and version lines from the change log, and shows or hides the
 * control-file items. Calculator items go through OpenCalculator, which minimises or hides this
 * window before loading the target by name from the form registry; closing this window ends the
 * program.
 */
#include "shell/main_window.h"

#include "common/controls.h"
#include "common/fonts.h"
#include "common/form_registry.h"
#include "common/twips.h"
#include "shell/change_log.h"
#include "shell/help_menu.h"
#include "shell/menu_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The logo drawn from the resource SVG at the size of its box.
QPixmap logoPixmap(QSize size) {
    // Filled with transparent first, because a new QPixmap's contents are undefined and the SVG
    // may not paint every pixel.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/logo.svg"));
    QPainter painter(&pixmap);
    // Rendering without a target rectangle fills the whole painter device, so the logo is drawn at
    // exactly the size passed in.
    renderer.render(&painter);
    return pixmap;
}

// A plain, visible file of exactly this name in `folder` (a hidden file or a folder does not count).
bool plainFilePresent(const QString& folder, const QString& name) {
    const QFileInfo info(QDir(folder).filePath(name));
    // exists() alone would also accept a folder or a hidden file of this name.
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace

// 6255 × 6330 is the full design area; Form_Load later cuts the height to 4140.
Home::Home() : FormBase(QStringLiteral("Home"), QStringLiteral("Quillmere"), 6255, 6330) {
    QWidget* c = client();

    Frame1 = qm::frame(c, "Frame1", QString(), 75, 100, 3000, 2700);
    Image1 = qm::label(Frame1, "Image1", QString(), 700, 300, 1600, 1600);
    // The pixmap is rendered at the label's size; scaled contents keep it filling the label if the
    // label is resized.
    Image1->setScaledContents(true);
    Image1->setPixmap(logoPixmap(Image1->size()));
    SoftLogo = qm::label(Frame1, "SoftLogo", QStringLiteral("Quillmere"), 0, 2100, 3000, 600);
    SoftLogo->setAlignment(Qt::AlignCenter);
    SoftLogo->setFont(qm::logoFont(21.75, true));
    SoftLogo->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));

    Frame4 = qm::frame(c, "Frame4", QStringLiteral("免责声明"), 3200, 100, 3000, 2700);
    Label2 = qm::label(Frame4, "Label2", QString(), 100, 250, 2800, 3495);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Frame3 = qm::frame(c, "Frame3", QString(), 75, 2850, 3000, 950);
    // Pointers to the members let one loop create the three credit labels and store each in its
    // own field; CreditFooter fills their texts in Form_Load.
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* names[] = {"caption1", "caption2", "caption3"};
    const int tops[] = {220, 440, 660};
    // The longest credit line is nearly as wide as the frame: it starts close to the left line, so
    // that it ends clear of the right one.
    for (int i = 0; i < 3; ++i)
        *credits[i] = qm::label(Frame3, names[i], QString(), 45, tops[i], 4260, 240);

    Frame5 = qm::frame(c, "Frame5", QStringLiteral("版本信息"), 3200, 2850, 3000, 950);
    SoftName = qm::label(Frame5, "SoftName", QStringLiteral("Quillmere（给排水计算工具集）"), 100, 220, 3000, 240);
    VerNum = qm::label(Frame5, "VerNum", QStringLiteral("版本号"), 100, 440, 2800, 240);
    BuildDate = qm::label(Frame5, "BuildDate", QStringLiteral("BuildDate"), 100, 660, 2800, 240);
    for (QLabel* line : {SoftName, VerNum, BuildDate})
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Ticked by default, so opening a calculator minimises this window rather than hiding it.
    Check1 = new QCheckBox(QStringLiteral("新窗口运行子版块"), c);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    qm::place(Check1, 90, 3820, 6000, 240);

    // At 5130 twips, VerShort lies below the 4140 height that Form_Load sets, so it falls outside
    // the visible client area; it still receives the short version text.
    VerShort = qm::label(c, "VerShort", QString(), 135, 5130, 3000, 285);
    // Update is never shown. It only stores the change-log text, which Form_Load parses and
    // 更新日志_Click reads back by object name.
    Update = qm::label(c, "Update", QStringLiteral("更新日志"), 90, 4800, 3000, 240);
    Update->setVisible(false);

    // The menus must exist before Form_Load, since applyControlFileVisibility uses 注册控件 and its
    // two actions.
    buildMenus();
}

void Home::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    for (const qm::MenuDefinition& def : qm::calculatorMenus()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QString::fromUtf8(def.control));
        // Both the menu and its action carry the control name; menuControl searches actions, so a
        // top-level menu is found through its menuAction.
        menu->menuAction()->setObjectName(QString::fromUtf8(def.control));
        for (const qm::MenuItem& item : def.items) {
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromUtf8(item.control));
            // A null target marks the 计算器 item, which goes to the shared CalculatorMenu_Click
            // instead of OpenCalculator.
            if (!item.target) {
                connect(action, &QAction::triggered, this, &FormBase::CalculatorMenu_Click);
            } else if (qstrcmp(item.target, "Form23d") == 0) {
                // 耗热计算器 stands beside the main window: shown, the main window left as it is.
                connect(action, &QAction::triggered, this, [] {
                    // Form23d bypasses OpenCalculator, so this window is neither minimised nor
                    // hidden; if the load returns null, nothing is shown.
                    if (FormBase* w = qm::forms().load(QStringLiteral("Form23d")))
                        w->Show();
                });
            } else {
                // The target is converted once, when the menu is built, and captured by value in
                // the handler.
                const QString target = QString::fromUtf8(item.target);
                connect(action, &QAction::triggered, this, [this, target] { OpenCalculator(target); });
            }
        }
    }

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("帮助"));
    help->menuAction()->setObjectName(QStringLiteral("帮助"));
    // add gives the action its control name as object name and binds the plain-function handler
    // with this window as `home`. It returns the action so that the two 注册控件 items can be kept in
    // members.
    auto add = [this](QMenu* menu, const char* caption, const char* control, void (*handler)(FormBase*)) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(control));
        connect(action, &QAction::triggered, this, [this, handler] { handler(this); });
        return action;
    };
    add(help, "免责声明", "免责声明", &qm::help::免责声明_Click);
    add(help, "编制依据", "编制依据", &qm::help::编制依据_Click);
    add(help, "更新日志", "更新日志", &qm::help::更新日志_Click);
    add(help, "联系作者", "联系作者", &qm::help::联系作者_Click);
    // Kept as a member because applyControlFileVisibility shows or hides this whole submenu
    // through its menuAction.
    注册控件 = help->addMenu(QStringLiteral("注册控件"));
    注册控件->setObjectName(QStringLiteral("注册控件"));
    注册控件->menuAction()->setObjectName(QStringLiteral("注册控件"));
    表格控件 = add(注册控件, "表格控件（MSFLXGRD.ocx）", "表格控件", &qm::help::表格控件_Click);
    对话框控件 = add(注册控件, "对话框控件（COMDLG32.ocx）", "对话框控件", &qm::help::对话框控件_Click);
    QMenu* update = help->addMenu(QStringLiteral("检查更新"));
    update->setObjectName(QStringLiteral("检查更新"));
    update->menuAction()->setObjectName(QStringLiteral("检查更新"));
    add(update, "我的网盘", "我的网盘", &qm::help::我的网盘_Click);
    add(update, "我的微博", "我的微博", &qm::help::我的微博_Click);
    add(help, "退出", "退出", &qm::help::退出_Click);
}

// The steps run in this order because the version texts are parsed from Update after it is filled,
// and step 4 relies on the menus built in the constructor.
void Home::Form_Load() {
    // 1. Keep only the upper part of the design area: Check1 is the lowest visible control.
    setClientSizeTwips(6255, 4140);
    // 2. Centre the logo across its frame.
    Image1->move((Frame1->width() - Image1->width()) / 2, Image1->y());
    // 3. The disclaimer.
    Label2->setText(QStringList{
        QStringLiteral("本软件可通过网络等途径自由下载、传播，作者无法保证是否包含病毒、木马或黑客软件等。"),
        QStringLiteral("用户可任意复制、修改或使用本软件，但不得用于任何商业、非法或侵权活动，由此带来对其他权利人的权利侵害，用户自行承担。"),
        QStringLiteral("鉴于用户设备软、硬件环境差异及本软件自身缺陷，作者不为使用本软件造成的损失承担任何责任。"),
        QStringLiteral("本软件仅供学习与研究使用，用户对本软件及其相关服务的使用将视为接受以上全部条款。"),
    }.join(QStringLiteral("\r\n")));
    // 4. The control-file items of the help menu, from the program folder.
    applyControlFileVisibility(QCoreApplication::applicationDirPath());
    // 5, 6. The change log and the version texts of its first line.
    Update->setText(qm::changeLogText());
    const qm::VersionTexts versions = qm::versionTexts(Update->text());
    VerNum->setText(versions.verNum);
    VerShort->setText(versions.verShort);
    BuildDate->setText(versions.buildDate);
    // 7, 8.
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
}

void Home::applyControlFileVisibility(const QString& folder) {
    const bool grid = plainFilePresent(folder, QStringLiteral("MSFLXGRD.OCX"));
    const bool dialog = plainFilePresent(folder, QStringLiteral("comdlg32.OCX"));
    // With either file present, the submenu is shown with just the items whose file exists. For
    // example, MSFLXGRD.OCX alone shows 表格控件 and hides 对话框控件. With neither file, only the 注册控件
    // entry is hidden, and the two items keep their previous visibility.
    if (grid || dialog) {
        注册控件->menuAction()->setVisible(true);
        表格控件->setVisible(grid);
        对话框控件->setVisible(dialog);
    } else {
        注册控件->menuAction()->setVisible(false);
    }
}

QAction* Home::menuControl(const QString& name) const {
    // findChildren searches every descendant, so top-level menus and items share one set of names;
    // if a name repeats, the first match is returned.
    const auto actions = findChildren<QAction*>(name);
    return actions.isEmpty() ? nullptr : actions.first();
}

void Home::OpenCalculator(const QString& target) {
    // The minimise or hide happens before the load, so a null load leaves this window minimised or
    // hidden with no window shown.
    if (Check1->isChecked())
        setWindowStateValue(1);
    else
        Hide();
    if (FormBase* window = qm::forms().load(target))
        window->Show();
}

bool Home::Form_Unload() {
    // Closing the main window ends the program at once; no other window's closing code runs.
    qm::forms().endProgram();
    return true;
}
