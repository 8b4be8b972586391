// quillmere.ini when it is no regular file of sane size: a pipe that never ends (saying "tianjin"),
// /dev/zero behind a link, a file beyond 16 MB that starts with "tianjin". The residential window goes
// on at once with the national quota, and says nothing.
#include "supply/residential_supply_window.h"

#include "common/app_paths.h"
#include "common/list_control.h"
#include "supply/indoor_supply_window.h"
#include "support/hostile_files.h"
#include "support/window_test.h"

#include <QFile>

#include <functional>
#include <memory>

using namespace qm;

class SettingsFileSafety : public UserDataWindowTest {};

TEST_F(SettingsFileSafety, QuotaSettingIsReadOnlyFromARegularFileOfSaneSize) {
    const QString path = userDataFile(QStringLiteral("quillmere.ini"));
    const std::pair<const char*, std::function<std::shared_ptr<void>()>> cases[] = {
        {"a pipe that never ends", [&] { return std::make_shared<hostile::EndlessFifo>(path); }},
        {"/dev/zero behind a link",
         [&] { hostile::makeLink(path, QStringLiteral("/dev/zero")); return std::shared_ptr<void>(); }},
        {"a file beyond 16 MB",
         [&] {
             writeBytes(path, "tianjin\r\n");
             QFile(path).resize(16 * 1024 * 1024 + 1);
             return std::shared_ptr<void>();
         }},
    };
    auto* supply = static_cast<Form17*>(open(QStringLiteral("Form17")));
    ASSERT_NE(supply, nullptr);
    setListIndex(supply->Combo1, 17);
    auto* w = static_cast<Form17a*>(forms().find(QStringLiteral("Form17a")));
    ASSERT_NE(w, nullptr);
    for (const auto& [what, make] : cases) {
        QFile::remove(path);
        const std::shared_ptr<void> held = make();
        clearMessages();
        setListIndex(w->Combo1, 0);
        setListIndex(w->Combo1, 1);
        EXPECT_EQ(w->Text1->text(), QStringLiteral("250")) << what;
        EXPECT_TRUE(messages().empty()) << what;
    }
    // The same file of sane size is read.
    QFile::remove(path);
    writeBytes(path, "tianjin\r\n");
    setListIndex(w->Combo1, 0);
    setListIndex(w->Combo1, 1);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("90"));
}
