#include "shell/help_menu.h"

#include "common/form_base.h"

namespace qm::help {

void 免责声明_Click(FormBase*) {}
void 编制依据_Click(FormBase*) {}
void 更新日志_Click(FormBase*) {}
void 联系作者_Click(FormBase*) {}
void 表格控件_Click(FormBase*) {}
void 对话框控件_Click(FormBase*) {}
void 我的网盘_Click(FormBase*) {}
void 我的微博_Click(FormBase*) {}

} // namespace qm::help
