#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Notices of what the journal asks the user to know (old content put back or kept, leftovers named, a
// damaged entry set aside), in Chinese: given to the handler when one is set (the program shows each in a
// message box), kept until taken otherwise.
namespace qm {

// The handler says whether the notice will reach the user: where it will not (the program is ending),
// what it is about stays in the journal, to be said at the next start.
void setSaveNoticeHandler(std::function<bool(const QString&)> handler);
QStringList takeSaveNotices();

// Gives the user a notice; false where it will not reach them.
[[nodiscard]] bool say(const QString& text);

} // namespace qm
