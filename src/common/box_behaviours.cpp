#include "common/box_behaviours.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace qm {

namespace {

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
}

} // namespace qm
