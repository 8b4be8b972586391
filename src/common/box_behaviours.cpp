#include "common/box_behaviours.h"

#include "common/number_format.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace qm {

namespace {

constexpr BoxBehaviours kKeyFilters = NumericKeyFilter | DigitKeyFilter | SignedNumericKeyFilter;

const char* const kNumberEntry = "qmNumberEntry";

// Ends the edit under way in the box's undo history, as the box's own paste does around what it
// inserts: moving the cursor does, and it is moved back at once; in an empty box, where the cursor
// cannot move, clearing it does and changes nothing else.
void endUndoStep(QLineEdit* line) {
    if (line->hasSelectedText())
        return; // the selection's removal starts a step of its own
    const QSignalBlocker quiet(line);
    if (line->text().isEmpty()) {
        line->clear();
        return;
    }
    const int at = line->cursorPosition();
    line->setCursorPosition(at > 0 ? at - 1 : at + 1);
    line->setCursorPosition(at);
}

// The key code of an ASCII key that a full-width character stands for.
int keyCodeOf(QChar key) {
    if (key == u'.')
        return Qt::Key_Period;
    if (key == u'-')
        return Qt::Key_Minus;
    return Qt::Key_0 + (key.unicode() - u'0');
}

// Makes a control that holds a number take what the user enters as the keys it stands for: no
// composition from an input method, full-width keys as their ASCII keys, and pasted or dropped text
// as typed, through the box's key filter.
class NumberEntryFilter : public QObject {
    Q_OBJECT

public:
    explicit NumberEntryFilter(QWidget* input) : QObject(input), input_(input) {
        setObjectName(QLatin1String(kNumberEntry));
        input->installEventFilter(this);
        watchLine();
    }

    void setKeyFilter(BoxBehaviours keyFilter) { keyFilter_ = keyFilter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == input_) {
            switch (event->type()) {
            case QEvent::InputMethodQuery:
                return answerQuery(*static_cast<QInputMethodQueryEvent*>(event));
            case QEvent::InputMethod:
                return !rewriting_ && filterCommit(*static_cast<QInputMethodEvent*>(event));
            case QEvent::KeyPress:
                if (keyPress(*static_cast<QKeyEvent*>(event)))
                    return true;
                break;
            case QEvent::ContextMenu:
                if (QLineEdit* line = lineEdit(); line && line != input_ &&
                                                  input_->contextMenuPolicy() == Qt::DefaultContextMenu)
                    return showContextMenu(line, *static_cast<QContextMenuEvent*>(event));
                break;
            default:
                break;
            }
            // An editable list's own line, made when the list became editable: watched long before the
            // list is shown and the user can reach it.
            watchLine();
        }
        if (watched == lineEdit())
            return lineEvent(event);
        return false;
    }

private:
    void watchLine() {
        QLineEdit* line = lineEdit();
        if (line && line != input_ && line != watchedLine_) {
            line->installEventFilter(this);
            watchedLine_ = line;
        }
    }

    // The line the control edits its text in: the box, or an editable list's line.
    QLineEdit* lineEdit() const {
        if (auto* list = qobject_cast<QComboBox*>(input_))
            return list->lineEdit();
        return qobject_cast<QLineEdit*>(input_);
    }

    // Pasted or dropped text goes in as typed keys would: what passes the key filter, as one step the
    // box can undo. Text that gives no key leaves the box as it was.
    void insertAsTyped(QLineEdit* line, const QString& text) {
        const QString keys = keysPassing(text, keyFilter_);
        if (keys.isEmpty())
            return;
        endUndoStep(line);
        line->insert(keys);
        endUndoStep(line);
    }

    void paste(QClipboard::Mode mode) {
        QLineEdit* line = lineEdit();
        if (line && !line->isReadOnly())
            insertAsTyped(line, QGuiApplication::clipboard()->text(mode));
    }

    // A paste key (Ctrl+V, Shift+Insert, ...) pastes through the key filter; a key whose text is a
    // full-width digit, point or minus arrives as its ASCII key.
    bool keyPress(QKeyEvent& key) {
        if (key.matches(QKeySequence::Paste)) {
            QLineEdit* line = lineEdit();
            if (!line || line->isReadOnly())
                return false;
            // On X, Ctrl+Shift+Insert pastes the selection, as in the box itself.
            const bool selection = key.key() == Qt::Key_Insert &&
                                   key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                                   QGuiApplication::clipboard()->supportsSelection();
            paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
            key.accept();
            return true;
        }
        const QString text = key.text();
        if (text.size() != 1 || (key.modifiers() & Qt::ControlModifier))
            return false;
        const QChar ascii = asciiKeyOf(text.at(0));
        if (ascii == text.at(0))
            return false;
        QKeyEvent asTyped(QEvent::KeyPress, keyCodeOf(ascii), key.modifiers(), QString(ascii), key.isAutoRepeat(),
                          key.count());
        QCoreApplication::sendEvent(input_, &asTyped);
        key.setAccepted(asTyped.isAccepted());
        return true;
    }

    // The line's own ways of taking text in: the middle button's paste of the selection, the context
    // menu's paste, and a drop.
    bool lineEvent(QEvent* event) {
        QLineEdit* line = lineEdit();
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || line->isReadOnly() ||
                !QGuiApplication::clipboard()->supportsSelection())
                return false;
            line->deselect();
            paste(QClipboard::Selection);
            return true;
        }
        case QEvent::ContextMenu:
            // An editable list shows its line's menu itself (the line has none of its own).
            return line->contextMenuPolicy() == Qt::DefaultContextMenu &&
                   showContextMenu(line, *static_cast<QContextMenuEvent*>(event));
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString text = drop->mimeData()->text();
            const QString keys = keysPassing(text, keyFilter_);
            if (line->isReadOnly() || keys == text)
                return false;
            if (keys.isEmpty()) {
                drop->ignore();
                return true;
            }
            QMimeData typed;
            typed.setText(keys);
            QDropEvent asTyped(drop->position(), drop->possibleActions(), &typed, drop->buttons(), drop->modifiers());
            asTyped.setDropAction(drop->dropAction());
            QCoreApplication::sendEvent(line, &asTyped);
            drop->setDropAction(asTyped.dropAction());
            drop->setAccepted(asTyped.isAccepted());
            return true;
        }
        default:
            return false;
        }
    }

    // The line's own menu, its paste command pasting as above.
    bool showContextMenu(QLineEdit* line, QContextMenuEvent& event) {
        QMenu* menu = line->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            if (QObject::disconnect(action, &QAction::triggered, line, &QLineEdit::paste) ||
                QObject::disconnect(action, SIGNAL(triggered()), line, SLOT(paste())))
                connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event.globalPos());
        event.accept();
        return true;
    }

    // The control answers the input method as it would, but that it takes no input method: asked by
    // the input method plugins whenever the focus or the control's state changes.
    bool answerQuery(QInputMethodQueryEvent& query) {
        const Qt::InputMethodQueries queries = query.queries();
        if (!(queries & Qt::ImEnabled))
            return false;
        for (int bit = 0; bit < 32; ++bit) {
            const auto property = Qt::InputMethodQuery(int(queries & (1u << bit)));
            if (property)
                query.setValue(property, property == Qt::ImEnabled ? QVariant(false) : input_->inputMethodQuery(property));
        }
        query.accept();
        return true;
    }

    // An input method's commit goes through the key filter character by character, as typed keys
    // would; the control gets what passes, with no pre-edit, so nothing being composed shows in it and a
    // composition that gives no accepted key leaves the control and its selection as they were.
    bool filterCommit(const QInputMethodEvent& event) {
        const QString committed = event.commitString();
        const QString kept = keysPassing(committed, keyFilter_);
        // Composing only, or a commit of refused characters only: dropped whole. An input method's
        // removal of text around the cursor still passes, as Backspace does.
        if (kept.isEmpty() && (!committed.isEmpty() || event.replacementLength() == 0))
            return true;
        QInputMethodEvent filtered;
        filtered.setCommitString(kept, event.replacementStart(), event.replacementLength());
        const QScopedValueRollback<bool> rewriting(rewriting_, true);
        QCoreApplication::sendEvent(input_, &filtered);
        return true;
    }

    QWidget* input_;
    QPointer<QLineEdit> watchedLine_;
    BoxBehaviours keyFilter_;
    bool rewriting_ = false;
};

NumberEntryFilter* numberEntryOf(QWidget* input) {
    return input->findChild<NumberEntryFilter*>(QLatin1String(kNumberEntry), Qt::FindDirectChildrenOnly);
}

class BoxFilter : public QObject {
public:
    BoxFilter(QLineEdit* box, BoxBehaviours behaviours) : QObject(box), box_(box), behaviours_(behaviours) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only typed characters are filtered: editing keys, Enter, Esc and Ctrl shortcuts pass. Every
            // character a key types must pass, a full-width digit, point or minus as the key it stands
            // for; a character beyond 16 bits (a surrogate pair) is no key a number box takes.
            const BoxBehaviours keyFilter = behaviours_ & kKeyFilters;
            const bool types = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
            if (!keyFilter || !types || (key->modifiers() & Qt::ControlModifier))
                return false;
            return keysPassing(text, keyFilter).size() != text.size();
        }
        case QEvent::FocusIn:
            if (behaviours_ & SelectAllText) {
                box_->selectAll();
                // A mouse click places the cursor after the focus arrives; select again once it has.
                QPointer<QLineEdit> box = box_;
                QTimer::singleShot(0, box_, [box] {
                    if (box && box->hasFocus())
                        box->selectAll();
                });
            }
            return false;
        case QEvent::FocusOut:
            if ((behaviours_ & EmptyToZero) && box_->text().isEmpty())
                box_->setText(QStringLiteral("0"));
            return false;
        case QEvent::MouseButtonDblClick:
            if (behaviours_ & ClearOnDoubleClick) {
                box_->clear();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    QLineEdit* box_;
    BoxBehaviours behaviours_;
};

} // namespace

QString keysPassing(QStringView text, BoxBehaviours keyFilter) {
    QString kept;
    for (QChar c : text) {
        const QChar key = asciiKeyOf(c);
        if (key.isPrint() && keyPasses(keyFilter, key))
            kept += key;
    }
    return kept;
}

bool keyPasses(BoxBehaviours behaviours, QChar typed) {
    const char16_t c = typed.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    if (behaviours & DigitKeyFilter)
        return digit;
    if (behaviours & SignedNumericKeyFilter)
        return digit || c == u'.' || c == u'-';
    if (behaviours & NumericKeyFilter)
        return digit || c == u'.';
    return true;
}

void behave(QLineEdit* box, BoxBehaviours behaviours) {
    box->installEventFilter(new BoxFilter(box, behaviours));
    if (behaviours & kKeyFilters)
        holdsNumber(box);
    // The commits of an input method pass the box's key filter, the one it has now.
    if (NumberEntryFilter* entry = numberEntryOf(box))
        entry->setKeyFilter(behaviours & kKeyFilters);
}

void holdsNumber(QWidget* input) {
    if (!numberEntryOf(input))
        new NumberEntryFilter(input);
}

void takesText(QWidget* input) {
    delete numberEntryOf(input);
}

} // namespace qm

// The meta-object of the classes above, which QObject::findChild needs.
#include "box_behaviours.moc"
