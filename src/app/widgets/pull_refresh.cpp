#include "widgets/pull_refresh.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "theme/app_theme.h"
#include "widgets/spinner.h"

namespace {

constexpr int kIndicator = 40;
// A pause this long ends a gesture of a wheel, which reports no phases.
constexpr int kGestureGapMs = 350;

// The round badge of the indicator, on the surface colour with the palette's border.
class PullBadge : public QWidget
{
public:
    explicit PullBadge(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(new Spinner(24, AppColors::accent, 2.5), 0, Qt::AlignCenter);
        resize(kIndicator, kIndicator);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const VisionColors &p = VisionColors::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(p.border, 1));
        painter.setBrush(p.surface);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea *area)
    : QObject(area), area_(area), indicator_(new PullBadge(area)), idle_(new QTimer(this))
{
    indicator_->hide();
    idle_->setSingleShot(true);
    idle_->setInterval(kGestureGapMs);
    connect(idle_, &QTimer::timeout, this, &PullToRefresh::settle);
    area_->viewport()->installEventFilter(this);
}

double PullToRefresh::progress() const
{
    return std::min(1.0, double(pulled_) / kPull);
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area_->viewport() && event->type() == QEvent::Wheel)
        return pull(static_cast<QWheelEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool PullToRefresh::pull(const QWheelEvent *event)
{
    const QScrollBar *bar = area_->verticalScrollBar();
    const int up = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y();
    if (event->phase() == Qt::ScrollEnd) {
        settle();
        return false;
    }
    // Only a pull past the top counts; scrolling down or inside the content is the area's.
    if (up <= 0 || bar->value() > bar->minimum()) {
        if (pulled_ > 0 || fired_)
            settle();
        return false;
    }
    idle_->start();
    if (fired_)
        return true;
    pulled_ += up;
    if (pulled_ >= kPull) {
        fired_ = true;
        pulled_ = 0;
        indicator_->hide();
        Q_EMIT refreshRequested();
        return true;
    }
    place();
    indicator_->show();
    indicator_->raise();
    return true;
}

void PullToRefresh::settle()
{
    idle_->stop();
    pulled_ = 0;
    fired_ = false;
    indicator_->hide();
}

void PullToRefresh::place()
{
    // The badge drops from just above the top edge to 16 points below it as the pull goes on.
    const QRect viewport = area_->viewport()->geometry();
    const int y = viewport.top() - kIndicator + int(progress() * (kIndicator + 16));
    indicator_->move(viewport.center().x() - kIndicator / 2, y);
}
