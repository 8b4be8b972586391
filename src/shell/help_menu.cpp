/*
 * Implements the help-menu commands. Each Click handler takes the main window as `home`, which
 * becomes the parent of any message box it opens. A handler shows one of three fixed texts, fills
 * the change-log viewer, opens the home page, asks before reporting on a control file, or ends the
 * program. The home page is opened through urlOpener(), a function-local static that setUrlOpener
 * replaces, so while an opener is set the desktop browser is never called.
 */
#include "shell/help_menu.h"

#include "common/form_base.h"
#include "common/form_registry.h"
#include "common/message_box.h"
#include "shell/report_window.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

namespace qm::help {

namespace {

// Paragraphs and entries are separated with CR LF rather than a bare newline; two in a row leave
// one empty line between paragraphs.
const QString kCrLf = QStringLiteral("\r\n");

// A function-local static, so the opener exists on first use from any caller; it is empty until
// setUrlOpener assigns one.
std::function<bool(const QUrl&)>& urlOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

void openHomePage(FormBase* home) {
    const QUrl url(QString::fromLatin1(kHomePageUrl));
    // An empty opener falls back to the desktop service. Either way, false means the page did not
    // open, and a warning naming the URL is shown.
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        TitledMessageBox(home, QStringLiteral("无法打开网页：") + url.toString(), QMessageBox::Warning);
}

// The control files are part of the toolkit of the original platform; here the grid and the file
// dialog are built in, so there is nothing to register.
void registerControl(FormBase* home, const QString& prompt, const QString& controlFile) {
    // Answering No returns without any further message.
    if (!AskYesNo(home, prompt))
        return;
    TitledMessageBox(home, QStringLiteral("本程序在此系统上不使用 ") + controlFile + QStringLiteral("，无需注册控件。"),
                     QMessageBox::Information);
}

} // namespace

// Passing an empty function restores the desktop-browser path in openHomePage.
void setUrlOpener(std::function<bool(const QUrl&)> opener) {
    urlOpener() = std::move(opener);
}

QString disclaimerText() {
    const QStringList paragraphs = {
        QStringLiteral("本软件可通过网络等途径自由下载、传播，作者无法保证本软件是否包含病毒、木马或黑客软件等，"
                       "由此引起的用户直接或间接损害，作者不承担任何责任。"),
        QStringLiteral("用户应在法律许可范围内使用本软件，不得用于任何商业、非法或侵权活动，用户可任意复制、修改或"
                       "使用本软件，由此带来对其他权利人的权利侵害，由用户自行承担。"),
        QStringLiteral("因用户设备软、硬件环境的差异性及本软件自身的缺陷性，作者不为您或其他用户使用此软件所带来的"
                       "理论上或实际的损失承担任何法律及经济责任。"),
        QStringLiteral("本软件仅供学习与研究使用，用户对本软件及其相关服务的使用将视为您接受以上全部条款。"),
        QStringLiteral("软件使用过程中，您有任何建议或意见，欢迎随时与作者联系，以便完善。谢谢!"),
    };
    // Joined with two CR LF pairs: the five paragraphs get four blank-line gaps and no trailing
    // break.
    return paragraphs.join(kCrLf + kCrLf);
}

QString designBasisText() {
    static const char16_t* const entries[] = {
        u"《防水套管》02S404",
        u"《钢制管件》02S403",
        u"《砖砌化粪池》02S701",
        u"《钢筋混凝土化粪池》03S702",
        u"《室外排水设计规范》GB50014-2006",
        u"《建筑设计防火规范》GB50016-2006",
        u"《气体灭火系统设计规范》GB50370-2005",
        u"《人民防空地下室设计规范》GB50038-2005",
        u"《建筑灭火器配置设计规范》GB50140-2005",
        u"《游泳池给水排水工程技术规程》CJJ122-2008",
        u"《给水排水设计手册》第1、2、5、12册 （第二版）",
        u"《全国民用建筑工程设计技术措施2009版-给水排水》",
        u"《建筑给水排水设计规范》GB50015-2003（2009年版）",
        u"《建筑给水排水设计手册》第二版 中国建筑工业出版社",
        u"《民用建筑太阳能热水系统应用技术规范》GB50364-2005 ",
        u"《自动喷水灭火系统设计规范》GB50084-2001（2005年版）",
    };
    QString text;
    // Every entry, the last included, is followed by two CR LF pairs, so unlike disclaimerText
    // this text ends with a blank line.
    for (const char16_t* entry : entries)
        text += QString::fromUtf16(entry) + kCrLf + kCrLf;
    return text;
}

QString contactText() {
    // One CR LF puts the home-page address on a line of its own under the sentence.
    return QStringLiteral("使用中的问题、建议或意见，欢迎通过项目主页与作者联系：") + kCrLf +
           QString::fromLatin1(kHomePageUrl);
}

void 免责声明_Click(FormBase* home) {
    TitledMessageBox(home, disclaimerText());
}

void 编制依据_Click(FormBase* home) {
    TitledMessageBox(home, designBasisText());
}

void 更新日志_Click(FormBase* home) {
    // The suffix is added to whatever title the viewer has when this runs, after Show.
    Form9* viewer = form<Form9>();
    viewer->Show();
    viewer->setWindowTitle(viewer->windowTitle() + QStringLiteral("(更新日志)"));
    // The log is read back from the main window's hidden label named Update, so that object name
    // must stay as it is; with no home or no such label, the viewer is emptied.
    const QLabel* log = home ? home->findChild<QLabel*>(QStringLiteral("Update")) : nullptr;
    viewer->Text1->setPlainText(log ? log->text() : QString());
}

void 联系作者_Click(FormBase* home) {
    TitledMessageBox(home, contactText());
}

void 表格控件_Click(FormBase* home) {
    registerControl(home, QStringLiteral("程序运行出现“MSFLXGRD.OCX未注册”提示时请选择此项，是否继续？"),
                    QStringLiteral("MSFLXGRD.OCX"));
}

void 对话框控件_Click(FormBase* home) {
    registerControl(home, QStringLiteral("程序运行出现“COMDLG32.ocx未注册”提示时请选择此项，是否继续？"),
                    QStringLiteral("comdlg32.ocx"));
}

void 我的网盘_Click(FormBase* home) {
    openHomePage(home);
}

void 我的微博_Click(FormBase* home) {
    openHomePage(home);
}

// Ends the program through the registry without asking; `home` plays no part.
void 退出_Click(FormBase* home) {
    Q_UNUSED(home);
    forms().endProgram();
}

} // namespace qm::help
