#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Notices the sweep gives the user, in Chinese: to the handler (a message box each), else kept until taken.
namespace qm {

// The handler says whether the notice reaches the user: where not (the program ending), the next start says it.
void setSaveNoticeHandler(std::function<bool(const QString&)> handler);
QStringList takeSaveNotices();

// Gives the user a notice; false where it will not reach them.
[[nodiscard]] bool say(const QString& text);

} // namespace qm
