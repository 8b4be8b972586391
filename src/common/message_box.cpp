#include "common/message_box.h"

#include "common/window_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace qm {

namespace {
MessageInterceptor& interceptor() {
    static MessageInterceptor hook;
    return hook;
}
// The height a message box takes on a screen whose free area is `area`, worked out as the box sizes
// itself when shown: its text stays on one line while the box fits half a screen's width (500 px at
// most); a longer text wraps at that width, unless a word is wider; a screen's width (less 480 px on a
// screen wider than 1024 px, and 1000 px at most) bounds it. The height is then what its layout needs
// at that width. The box may take its width from another screen than its own: the narrowest screen is
// taken, so that the text is measured no shorter than the box will show it.
int plainBoxHeight(QMessageBox* box, const QRect& area) {
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QLayout* layout = box->layout();
    if (!label || !layout)
        return area.height(); // not a box this can measure: take it as too tall
    int screenWidth = area.width();
    for (const QScreen* screen : QGuiApplication::screens())
        screenWidth = qMin(screenWidth, screen->availableGeometry().width());
    const int softLimit = qMin(screenWidth / 2, 500);
    const int hardLimit = screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
    box->ensurePolished(); // the face and margins the box will be shown with
    label->setWordWrap(false);
    layout->activate();
    int width = layout->totalMinimumSize().width();
    if (width > softLimit) {
        label->setWordWrap(true);
        layout->invalidate();
        layout->activate();
        width = qMin(qMax(softLimit, layout->totalMinimumSize().width()), hardLimit);
    }
    layout->activate();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
}

QPixmap messageIcon(const QWidget* box, QMessageBox::Icon icon) {
    QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
    if (icon == QMessageBox::Warning)
        kind = QStyle::SP_MessageBoxWarning;
    else if (icon == QMessageBox::Critical)
        kind = QStyle::SP_MessageBoxCritical;
    else if (icon == QMessageBox::Question)
        kind = QStyle::SP_MessageBoxQuestion;
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    return box->style()->standardIcon(kind, nullptr, box).pixmap(size, size);
}

std::unique_ptr<QDialog> scrollingBox(QWidget* parent, const MessageRequest& request, const FreeArea& area) {
    auto box = std::make_unique<QDialog>(parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowTitle(request.title);
    auto* column = new QVBoxLayout(box.get());
    auto* row = new QHBoxLayout;
    column->addLayout(row, 1);
    if (request.icon != QMessageBox::NoIcon) {
        auto* icon = new QLabel(box.get());
        icon->setPixmap(messageIcon(box.get(), request.icon));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    auto* text = new QLabel(request.text);
    text->setObjectName(QStringLiteral("qt_msgbox_label"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setContentsMargins(4, 4, 4, 4);
    auto* scroller = new QScrollArea(box.get());
    scroller->setWidget(text);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(scroller, 1);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(request.buttons)), Qt::Horizontal, box.get());
    QObject::connect(buttons, &QDialogButtonBox::clicked, box.get(), [dialog = box.get(), buttons](QAbstractButton* button) {
        dialog->done(int(buttons->standardButton(button)));
    });
    column->addWidget(buttons);
    if (request.defaultButton != QMessageBox::NoButton) {
        if (QPushButton* chosen = buttons->button(QDialogButtonBox::StandardButton(int(request.defaultButton))))
            chosen->setDefault(true);
    }
    // The box with its frame fills the area's height, centred in it.
    const QMargins margins = windowFrameMargins(box.get());
    const QSize room = clientRoom(margins, area);
    const int width = qMin(text->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width() + 60,
                           room.width());
    box->resize(width, room.height());
    QRect centred(QPoint(0, 0), box->size().grownBy(margins));
    centred.moveCenter(area.rect.center());
    box->move(placedInside({centred.topLeft(), box->size(), margins}, area));
    return box;
}

} // namespace

std::unique_ptr<QDialog> makeMessageBox(QWidget* parent, const MessageRequest& request) {
    const FreeArea area = freeAreaOf(parent);
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text, request.buttons, parent);
    if (plainBoxHeight(box.get(), area.rect) > clientRoom(windowFrameMargins(box.get()), area).height())
        return scrollingBox(parent, request, area);
    box->setObjectName(QStringLiteral("MessageBox"));
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    return box;
}

void setMessageInterceptor(MessageInterceptor hook) {
    interceptor() = std::move(hook);
}

QMessageBox::StandardButton TitledMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                             QMessageBox::StandardButtons buttons, const QString& title,
                                             QMessageBox::StandardButton defaultButton) {
    const MessageRequest request{title, text, icon, buttons, defaultButton};
    if (interceptor())
        return interceptor()(request);
    const std::unique_ptr<QDialog> box = makeMessageBox(parent, request);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
    return TitledMessageBox(parent, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, title) ==
           QMessageBox::Yes;
}

bool RequireInput(QLineEdit* box, const QString& message) {
    if (!box->text().isEmpty())
        return true;
    TitledMessageBox(box->window(), message);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace qm
