/*
 * Keeps one message bar per window as a direct child of that window, found or made by of().
 * enqueue appends to the queue and shows the next message at once only when the timer is idle.
 * Each timeout shows the next queued message, or hides the bar when the queue is empty. place
 * stretches the bar across the bottom of the window. An event filter on the window re-places the
 * bar on resize and raises it when children are added.
 */
#include "widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "theme/app_theme.h"
#include "theme/style_roles.h"

namespace {
// Shared by all bars and read only in the constructor, so setDisplayTime affects bars made
// afterwards.
int gDisplayMs = SnackBar::kDisplayMs;
constexpr int kPadX = 24;
constexpr int kPadY = 14;
} // namespace

SnackBar *SnackBar::of(QWidget *widget)
{
    QWidget *window = widget->window();
    // Only a bar that is a direct child of the window counts.
    if (auto *bar = window->findChild<SnackBar *>(QString(), Qt::FindDirectChildrenOnly))
        return bar;
    return new SnackBar(window);
}

void SnackBar::setDisplayTime(int ms)
{
    gDisplayMs = ms;
}

SnackBar::SnackBar(QWidget *window) : QWidget(window), text_(new QLabel), timer_(new QTimer(this))
{
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(appFont(14, 500));
    setTextTone(text_, Tone::text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    layout->addWidget(text_);

    timer_->setSingleShot(true);
    timer_->setInterval(gDisplayMs);
    connect(timer_, &QTimer::timeout, this, &SnackBar::showNext);
    window->installEventFilter(this);
    hide();
}

void SnackBar::enqueue(const QString &message)
{
    queue_.append(message);
    // While the timer runs, a message is on screen, and the new one waits for the timeout.
    if (!timer_->isActive())
        showNext();
}

QString SnackBar::currentMessage() const
{
    return isHidden() ? QString() : text_->text();
}

void SnackBar::showNext()
{
    if (queue_.isEmpty()) {
        text_->clear();
        hide();
        return;
    }
    text_->setText(queue_.takeFirst());
    place();
    show();
    // Raising puts the bar above the window's other children, which may have been added after it.
    raise();
    timer_->start();
}

void SnackBar::place()
{
    const QWidget *window = parentWidget();
    const int width = window->width();
    // The height fits the wrapped text at the full window width, but is never less than 48.
    const int height = std::max(48, layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                                  : layout()->sizeHint().height());
    // The bar sits flush with the window's bottom edge.
    setGeometry(0, window->height() - height, width, height);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    const VisionColors &p = VisionColors::current();
    QPainter painter(this);
    painter.fillRect(rect(), p.fieldFill);
    painter.fillRect(QRect(0, 0, width(), 1), p.border);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    // Pages added to the window later would cover the bar.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        QTimer::singleShot(0, this, [this] { raise(); });
    return QWidget::eventFilter(watched, event);
}

void snack(QWidget *widget, const QString &message)
{
    // A null widget is ignored.
    if (widget)
        SnackBar::of(widget)->enqueue(message);
}
