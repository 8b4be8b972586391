#include "common/box_behaviours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

namespace qm {

namespace {

constexpr BoxBehaviours kKeyFilters = NumericKeyFilter | DigitKeyFilter | SignedNumericKeyFilter;

// The key a character committed by an input method stands for: the full-width digits, full stop,
// ideographic full stop and minus of a Chinese input method give the keys "0" to "9", "." and "-".
QChar keyFor(QChar committed) {
    const char16_t c = committed.unicode();
    if (c >= u'\uFF10' && c <= u'\uFF19') // "０" to "９"
        return QChar(char16_t(u'0' + (c - u'\uFF10')));
    if (c == u'\uFF0E' || c == u'\u3002') // "．", "。"
        return QChar(u'.');
    if (c == u'\uFF0D') // "－"
        return QChar(u'-');
    return committed;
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
        case QEvent::InputMethod:
            if ((behaviours_ & kKeyFilters) && !rewriting_)
                return filterCommit(*static_cast<QInputMethodEvent*>(event));
            return false;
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
    // An input method's commit goes through the key filter character by character, as typed keys
    // would; the box gets what passes, with no pre-edit, so nothing being composed shows in it and a
    // composition that gives no accepted key leaves the box and its selection as they were.
    bool filterCommit(const QInputMethodEvent& event) {
        const QString committed = event.commitString();
        QString kept;
        for (QChar c : committed) {
            const QChar key = keyFor(c);
            if (key.isPrint() && keyPasses(behaviours_, key))
                kept += key;
        }
        // Composing only, or a commit of refused characters only: dropped whole. An input method's
        // removal of text around the cursor still passes, as Backspace does.
        if (kept.isEmpty() && (!committed.isEmpty() || event.replacementLength() == 0))
            return true;
        QInputMethodEvent filtered;
        filtered.setCommitString(kept, event.replacementStart(), event.replacementLength());
        const QScopedValueRollback<bool> rewriting(rewriting_, true);
        QCoreApplication::sendEvent(box_, &filtered);
        return true;
    }

    QLineEdit* box_;
    BoxBehaviours behaviours_;
    bool rewriting_ = false;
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
}

} // namespace qm
