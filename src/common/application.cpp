#include "common/application.h"

#include "common/fonts.h"
#include "common/interface_style.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace qm {

namespace {

const char* const kKeepsFirstCharacter = "qm_keepsFirstCharacter";

// Gives every box the first-character behaviour as it is readied for its first showing.
class BoxWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                keepFirstCharacterInView(box);
        }
        return false;
    }
};

void loadQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void keepFirstCharacterInView(QLineEdit* box) {
    if (box->property(kKeepsFirstCharacter).toBool())
        return;
    box->setProperty(kKeepsFirstCharacter, true);
    // What the user types comes with textEdited before the text and the cursor change; it stays where the
    // user put it until the typing is handled, and so does whatever happens in the box the user is in.
    auto typing = std::make_shared<bool>(false);
    QObject::connect(box, &QLineEdit::textEdited, box, [box, typing] {
        *typing = true;
        QTimer::singleShot(0, box, [typing] { *typing = false; });
    });
    const auto toStart = [box, typing] {
        if (!*typing && !box->hasFocus() && !box->hasSelectedText() && box->cursorPosition() != 0)
            box->setCursorPosition(0);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, toStart);
    // Writing the text the box already holds moves the cursor to the end without a change of text
    // (a selection made by the program is left as it is).
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, toStart);
    if (!box->hasFocus())
        box->setCursorPosition(0);
}

void prepareApplication(QApplication& app) {
    QApplication::setStyle(new InterfaceStyle);
    QApplication::setFont(interfaceFont());
    loadQtTranslations(app);
    app.installEventFilter(new BoxWatcher(&app));
}

} // namespace qm
