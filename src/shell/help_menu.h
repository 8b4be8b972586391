#pragma once

class FormBase;

// The commands of the main window's help menu (帮助), each the Click handler of its menu control.
namespace qm::help {
void 免责声明_Click(FormBase* home);
void 编制依据_Click(FormBase* home);
void 更新日志_Click(FormBase* home);
void 联系作者_Click(FormBase* home);
void 表格控件_Click(FormBase* home);
void 对话框控件_Click(FormBase* home);
void 我的网盘_Click(FormBase* home);
void 我的微博_Click(FormBase* home);
} // namespace qm::help
