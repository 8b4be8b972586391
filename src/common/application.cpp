#include "common/application.h"

#include "common/fonts.h"
#include "common/interface_style.h"
#include "common/window_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <clocale>
#include <memory>

namespace qm {

namespace {

const char* const kKeepsFirstCharacter = "qm_keepsFirstCharacter";
const char* const kFitsDropDown = "qm_fitsDropDown";

// The drop-down's least width: the longest item with the room a closed list leaves around its text
// (Qt opens a typed-into list's drop-down only as wide as the list), its frame, and its scroll bar.
void fitDropDownNow(QComboBox* list) {
    QAbstractItemView* view = list->view();
    // The drop-down takes the list's face; a face just set on the list may not have reached it yet.
    const QFontMetrics fm(list->font());
    int longest = 0;
    for (int i = 0; i < list->count(); ++i) {
        // The ink of a text may reach past its advance by the last glyph's bearing.
        const QString text = list->itemText(i);
        longest = std::max({longest, fm.horizontalAdvance(text), fm.tightBoundingRect(text).right() + 1});
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const int textRoom =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    const int scrollBar = list->count() > list->maxVisibleItems() ? view->verticalScrollBar()->sizeHint().width() : 0;
    view->setMinimumWidth(longest == 0 ? 0 : longest + list->width() - textRoom + 2 * view->frameWidth() + scrollBar);
}

// Whether a control would keep Return and Enter from the window's default button: the desktop's theme
// (GNOME's and Xfce's) makes them keys that press the focused button, check box, option or select-only
// list, and any frame takes them on the way out of a box inside it. Without such a theme they pass on.
bool holdsBackEnter(QObject* control) {
    if (auto* button = qobject_cast<QPushButton*>(control))
        return !button->autoDefault() && !button->isDefault();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return !list->isEditable();
    return qobject_cast<QAbstractButton*>(control) || qobject_cast<QGroupBox*>(control);
}

// Gives every box the first-character behaviour, every list a drop-down wide enough for its items, and
// every window (the program's own, message boxes, dialogs) a frame kept in sight, as it is readied for
// its first showing; and lets Return and Enter reach the window's default button on every desktop.
class BoxWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                keepFirstCharacterInView(box);
            else if (auto* list = qobject_cast<QComboBox*>(watched))
                fitDropDownToItems(list);
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
                keepFrameInSight(widget);
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            // The room around a list's text follows its size and face.
            if (auto* list = qobject_cast<QComboBox*>(watched); list && list->property(kFitsDropDown).toBool())
                fitDropDownNow(list);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && holdsBackEnter(watched)) {
                event->ignore(); // handed on to the control's parent, up to the window
                return true;
            }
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

void fitDropDownToItems(QComboBox* list) {
    if (list->property(kFitsDropDown).toBool())
        return;
    list->setProperty(kFitsDropDown, true);
    QAbstractItemModel* items = list->model();
    const auto fit = [list] { fitDropDownNow(list); };
    QObject::connect(items, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(items, &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(items, &QAbstractItemModel::modelReset, list, fit);
    QObject::connect(items, &QAbstractItemModel::dataChanged, list, fit);
    fitDropDownNow(list);
}

void prepareApplication(QApplication& app) {
    // QApplication took the C library's locale from the environment; numbers that libraries write
    // into files (the .xlsx writer formats them through it) keep a decimal point under any locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(new InterfaceStyle);
    QApplication::setFont(interfaceFont());
    loadQtTranslations(app);
    app.installEventFilter(new BoxWatcher(&app));
}

} // namespace qm
