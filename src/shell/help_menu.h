#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class FormBase;

// The commands of the main window's help menu (帮助), each the Click handler of its menu control.
namespace qm::help {

// The project's home page, opened by 我的网盘 and 我的微博 and named in the contact message.
inline constexpr char kHomePageUrl[] = "https://quillmere.example.org/";

void 免责声明_Click(FormBase* home);
void 编制依据_Click(FormBase* home);
void 更新日志_Click(FormBase* home);
void 联系作者_Click(FormBase* home);
void 表格控件_Click(FormBase* home);
void 对话框控件_Click(FormBase* home);
void 我的网盘_Click(FormBase* home);
void 我的微博_Click(FormBase* home);
// Ends the program at once, as closing the main window does.
void 退出_Click(FormBase* home);

// The texts the commands show.
QString disclaimerText();
QString designBasisText();
QString contactText();

// Tests stand in for the desktop's browser: while set, the opener receives each page instead.
void setUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace qm::help
