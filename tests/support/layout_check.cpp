#include "support/layout_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

namespace {

std::string path(const QWidget* w) {
    QStringList parts;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return parts.join(QLatin1Char('/')).toStdString();
}

// Controls whose children are the control's own parts (a list's view, a grid's cells) are not walked into.
bool isComposite(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w);
}

QList<QWidget*> controlsOf(QWidget* parent) {
    QList<QWidget*> controls;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisibleTo(parent))
            controls << w;
    }
    return controls;
}

// How far a text's ink reaches from where it starts (the advance adds the last glyph's bearing).
int inkWidth(const QFontMetrics& fm, const QString& text) {
    return text.isEmpty() ? 0 : fm.tightBoundingRect(text).right() + 1;
}

// A label's text as it is drawn: its lines, without the line break that may end the last one.
QString shownText(const QLabel* label) {
    QString text = label->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Room for the caption of an option button or a check box: its width less the indicator.
int captionRoom(const QAbstractButton* button) {
    const QStyle* style = button->style();
    if (qobject_cast<const QRadioButton*>(button))
        return button->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) -
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    if (qobject_cast<const QCheckBox*>(button))
        return button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    return button->width() - 4;
}

// Every item of a list, chosen, shows whole in the closed list; measured, not chosen, so that no
// handler runs. Its drop-down, opened, shows every item whole.
void checkListItems(QComboBox* combo, QStringList& faults) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    const QFontMetrics fm(combo->font());
    QStringList texts;
    if (combo->isEditable())
        texts << combo->currentText(); // what was typed over the items
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    texts.removeDuplicates();
    for (const QString& text : texts) {
        if (inkWidth(fm, text) > room)
            faults << QStringLiteral("list %1 shows \"%2\", %3 px wide in %4 px")
                          .arg(QString::fromStdString(path(combo)), text)
                          .arg(inkWidth(fm, text))
                          .arg(room);
    }
    if (combo->count() == 0)
        return;
    // Open, the drop-down leaves each item at least the room a closed list of its width would.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QFontMetrics itemFm(view->font());
    const int shown = view->viewport()->width() - (combo->width() - room);
    for (int i = 0; i < combo->count(); ++i) {
        const int needed = inkWidth(itemFm, combo->itemText(i));
        if (needed > shown)
            faults << QStringLiteral("drop-down of list %1 shows \"%2\", %3 px wide in %4 px")
                          .arg(QString::fromStdString(path(combo)), combo->itemText(i))
                          .arg(needed)
                          .arg(shown);
    }
    combo->hidePopup();
}

void checkCaptions(QWidget* w, QStringList& faults) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        checkListItems(combo, faults);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()) || label->wordWrap())
            return;
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect();
        for (const QString& line : shownText(label).split(QLatin1Char('\n'))) {
            if (inkWidth(fm, line) > room.width())
                faults << QStringLiteral("label %1 \"%2\" is %3 px wide in %4 px")
                              .arg(QString::fromStdString(path(w)), line)
                              .arg(inkWidth(fm, line))
                              .arg(room.width());
        }
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || button->text().isEmpty())
        return;
    const QFontMetrics fm(button->font());
    const int room = captionRoom(button);
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    if (inkWidth(fm, text) > room)
        faults << QStringLiteral("button %1 \"%2\" is %3 px wide in %4 px")
                      .arg(QString::fromStdString(path(w)), text)
                      .arg(inkWidth(fm, text))
                      .arg(room);
}

void checkFirstCharacter(QWidget* w, QStringList& faults) {
    auto* box = qobject_cast<QLineEdit*>(w);
    if (!box || box->text().isEmpty() || box->hasFocus())
        return;
    const QFontMetrics fm(box->font());
    const int room = box->contentsRect().width() - 8;
    const int before = fm.horizontalAdvance(box->displayText().left(box->cursorPosition()));
    if (before > room)
        faults << QStringLiteral("box %1 \"%2\" is shown from its middle")
                      .arg(QString::fromStdString(path(w)), box->text());
}

// A picture: a label showing an image, or a control that paints itself. Labels may be set on it.
bool isPicture(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->pixmap().isNull() || label->text().isEmpty();
    return !QByteArray(w->metaObject()->className()).startsWith('Q');
}

// What a control shows, in its parent's coordinates: a label only its text's ink (it has no
// background of its own), every other control its whole rectangle.
QRect shownArea(const QWidget* w) {
    auto* option = qobject_cast<const QAbstractButton*>(w);
    if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) {
        // No background: the indicator and the caption.
        const int caption = QFontMetrics(option->font()).horizontalAdvance(option->text());
        QRect g = w->geometry();
        g.setWidth(qMin(g.width(), g.width() - captionRoom(option) + caption + 2));
        return g;
    }
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->text().isEmpty() || !label->pixmap().isNull())
        return w->geometry();
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    QRect lines = fm.boundingRect(room, flags, shownText(label));
    const QRect ink = fm.tightBoundingRect(QStringLiteral("国Mg"));
    // Trim the line box to the ink of its first and last line: the face's line gap is not drawn.
    lines.setTop(lines.top() + fm.ascent() + ink.top());
    lines.setBottom(lines.bottom() - (fm.descent() - ink.bottom()));
    return lines.translated(w->pos());
}

// Controls the design lets run past their parent's edge: a separator line, a frame without caption
// (set above its parent to hide its top line), and a wrapping text (its frame shows what fits).
bool mayNotOverhang(const QWidget* w) {
    if (auto* line = qobject_cast<const QFrame*>(w);
        line && (line->frameShape() == QFrame::HLine || line->frameShape() == QFrame::VLine))
        return false;
    if (auto* frame = qobject_cast<const QGroupBox*>(w); frame && frame->title().isEmpty())
        return false;
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap())
        return false;
    return true;
}

// A label set over a button's caption with the same text, standing in for it.
bool coversItsOwnCaption(const QWidget* a, const QWidget* b) {
    auto* label = qobject_cast<const QLabel*>(a);
    auto* button = qobject_cast<const QAbstractButton*>(b);
    if (!label) {
        label = qobject_cast<const QLabel*>(b);
        button = qobject_cast<const QAbstractButton*>(a);
    }
    return label && button && label->text() == button->text();
}

// The caption of a frame, in the frame's coordinates.
QRect captionArea(QWidget* parent) {
    auto* frame = qobject_cast<QGroupBox*>(parent);
    if (!frame || frame->title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}

// What a control draws of itself, over nothing: the opaque pixels of the image are its ink. A label
// that fills its background is measured by its text alone when `textOnly`.
QImage inkOf(QWidget* w, bool withChildren, bool textOnly = false) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool filled = w->autoFillBackground();
    if (textOnly)
        w->setAutoFillBackground(false);
    w->render(&image, QPoint(), QRegion(), withChildren ? QWidget::DrawChildren : QWidget::RenderFlags());
    w->setAutoFillBackground(filled);
    return image;
}

// Ink is what is drawn nearly opaque: the soft edge of a stroke does not count.
bool isInk(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) >= 128;
}

// The pixels where a control's ink lies on what its frame draws itself (its lines and caption).
int inkOnFrame(const QImage& frame, QWidget* w) {
    const QImage ink = inkOf(w, true);
    const QPoint at = w->pos();
    int crossing = 0;
    for (int y = 0; y < ink.height(); ++y) {
        const int fy = at.y() + y;
        if (fy < 0 || fy >= frame.height())
            continue;
        for (int x = 0; x < ink.width(); ++x) {
            const int fx = at.x() + x;
            if (fx >= 0 && fx < frame.width() && isInk(ink, x, y) && isInk(frame, fx, fy))
                ++crossing;
        }
    }
    return crossing;
}

// A label's text drawn whole: the label given room on every side draws no ink outside the place its
// own rectangle takes there. A wrapping label keeps its width, so that its lines break as they do.
bool labelTextIsCut(QLabel* label) {
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return false;
    const QSize size = label->size();
    const int room = 2 * QFontMetrics(label->font()).height();
    const int wide = label->wordWrap() ? 0 : room;
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int left = align & Qt::AlignRight ? wide : align & Qt::AlignHCenter ? wide / 2 : 0;
    const int top = align & Qt::AlignBottom ? room : align & Qt::AlignTop ? 0 : room / 2;
    label->resize(size.width() + wide, size.height() + room);
    const QImage ink = inkOf(label, false, true);
    label->resize(size);
    const QRect own(QPoint(left, top), size);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (!own.contains(x, y) && isInk(ink, x, y))
                return true;
    return false;
}

void walk(QWidget* parent, QStringList& faults) {
    const QList<QWidget*> controls = controlsOf(parent);
    const QRect caption = captionArea(parent);
    // A frame's own lines and caption, drawn without what it holds.
    const QImage frameInk = qobject_cast<QGroupBox*>(parent) ? inkOf(parent, false) : QImage();
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* w = controls[i];
        const QRect g = shownArea(w);
        if (w->geometry().intersects(parent->rect()) && !parent->rect().adjusted(-1, -1, 1, 1).contains(g) && mayNotOverhang(w))
            faults << QStringLiteral("%1 at %2,%3 %4×%5 is cut by the edge of %6")
                          .arg(QString::fromStdString(path(w)))
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(QString::fromStdString(path(parent)));
        if (g.intersects(caption))
            faults << QStringLiteral("%1 covers the caption \"%2\"")
                          .arg(QString::fromStdString(path(w)), qobject_cast<QGroupBox*>(parent)->title());
        for (int j = i + 1; j < controls.size(); ++j) {
            if (isPicture(w) || isPicture(controls[j]) || coversItsOwnCaption(w, controls[j]))
                continue;
            const QRect common = g.intersected(shownArea(controls[j]));
            // One pixel is the rounding of the design's twips.
            if (common.width() > 1 && common.height() > 1)
                faults << QStringLiteral("%1 and %2 overlap by %3×%4")
                              .arg(QString::fromStdString(path(w)), QString::fromStdString(path(controls[j])))
                              .arg(common.width())
                              .arg(common.height());
        }
        if (!w->geometry().intersects(parent->rect()))
            continue; // placed out of sight on purpose
        if (!frameInk.isNull()) {
            if (const int crossing = inkOnFrame(frameInk, w))
                faults << QStringLiteral("%1 is drawn over a line or the caption of %2 (%3 px)")
                              .arg(QString::fromStdString(path(w)), QString::fromStdString(path(parent)))
                              .arg(crossing);
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && labelTextIsCut(label))
            faults << QStringLiteral("label %1 \"%2\" is cut: its text reaches past the label")
                          .arg(QString::fromStdString(path(w)), label->text());
        checkCaptions(w, faults);
        checkFirstCharacter(w, faults);
        if (!isComposite(w))
            walk(w, faults);
    }
}

} // namespace

QStringList layoutFaults(QWidget* area) {
    QStringList faults;
    walk(area, faults);
    return faults;
}
