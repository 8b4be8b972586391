#include "common/box_behaviours.h"

#include "common/number_format.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

namespace qm {

namespace {

constexpr BoxBehaviours kKeyFilters = NumericKeyFilter | DigitKeyFilter | SignedNumericKeyFilter;

const char* const kNumberEntry = "qmNumberEntry";

// Keeps an input method's compositions out of a control that holds a number.
class NumberEntryFilter : public QObject {
public:
    explicit NumberEntryFilter(QWidget* input) : QObject(input), input_(input) {
        setObjectName(QLatin1String(kNumberEntry));
        input->installEventFilter(this);
        // Full-width forms pasted in become their keys too, so that a number box holds what its keys
        // would give, and a result that copies it shows the same. Once the edit is through: those who
        // follow the text take the change in order.
        if (auto* box = qobject_cast<QLineEdit*>(input))
            connect(box, &QLineEdit::textEdited, this, [box] { QTimer::singleShot(0, box, [box] { writeKeys(box); }); });
        else if (auto* list = qobject_cast<QComboBox*>(input))
            connect(list, &QComboBox::editTextChanged, this,
                    [list] { QTimer::singleShot(0, list, [list] { writeKeys(list->lineEdit()); }); });
    }

    void setKeyFilter(BoxBehaviours keyFilter) { keyFilter_ = keyFilter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != input_)
            return false;
        switch (event->type()) {
        case QEvent::InputMethodQuery:
            return answerQuery(*static_cast<QInputMethodQueryEvent*>(event));
        case QEvent::InputMethod:
            return !rewriting_ && filterCommit(*static_cast<QInputMethodEvent*>(event));
        default:
            return false;
        }
    }

private:
    static void writeKeys(QLineEdit* line) {
        if (!line)
            return;
        const QString keys = asciiKeys(line->text());
        if (keys == line->text())
            return;
        const int cursor = line->cursorPosition();
        line->setText(keys);
        line->setCursorPosition(cursor);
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
        QString kept;
        for (QChar c : committed) {
            const QChar key = asciiKeyOf(c);
            if (key.isPrint() && keyPasses(keyFilter_, key))
                kept += key;
        }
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
            // Only typed characters are filtered: editing keys, Enter, Esc and Ctrl shortcuts pass.
            if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier))
                return !keyPasses(behaviours_, text.at(0));
            return false;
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
