/*
 * Switches the application's theme, either at once or with a cross-fade. apply ignores a theme
 * already in force and ends any running fade. It then either restyles directly or covers each
 * visible top-level window with a ThemeFade that holds one grab taken before restyle and one taken
 * after. A QVariantAnimation running from 0 to 1 drives every overlay's opacity. finishFade tears
 * down the animation, overlays and event filters; it runs when the animation ends, when a watched
 * window resizes, on a new apply and on destruction. fades_ holds QPointers, so an overlay deleted
 * along with its window reads as null and is skipped.
 */
#include "theme/theme_controller.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include "theme/app_style.h"
#include "theme/app_theme.h"

// Covers one window during a switch: its new look under its old one, the old one fading out.
// Both are snapshots, so the widgets below do not repaint on every step of the fade.
class ThemeFade : public QWidget
{
public:
    ThemeFade(QWidget *window, QPixmap before) : QWidget(window), before_(std::move(before))
    {
        setObjectName(QStringLiteral("veltThemeFade"));
        // Clicks made during the fade pass through to the live widgets beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // paintEvent covers the whole rect with the new snapshot, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        // The geometry is set once; a later resize of the window ends the fade through the
        // controller's event filter instead of reshaping the overlay.
        setGeometry(window->rect());
    }

    void setAfter(QPixmap after) { after_ = std::move(after); }
    void setProgress(qreal t)
    {
        // t from 0 to 1 fades the old look from fully shown to gone: at t = 0.25 the old snapshot
        // is drawn at 0.75 over the new one.
        opacity_ = 1 - t;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The new look is drawn opaque first, then the old look on top at the current opacity.
        p.drawPixmap(rect(), after_);
        p.setOpacity(opacity_);
        p.drawPixmap(rect(), before_);
    }

private:
    QPixmap before_, after_;
    qreal opacity_ = 1;
};

namespace {

// Only visible, non-empty top-level windows get an overlay; popups, tooltips and the desktop are
// left out.
std::vector<QWidget *> fadeableWindows()
{
    std::vector<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && !w->size().isEmpty() && type != Qt::Popup && type != Qt::ToolTip &&
            type != Qt::Desktop)
            out.push_back(w);
    }
    return out;
}

} // namespace

ThemeController::ThemeController(QObject *parent) : QObject(parent) {}

ThemeController::~ThemeController()
{
    finishFade();
}

ThemeMode ThemeController::mode() const
{
    return AppTheme::current();
}

bool ThemeController::fading() const
{
    return !fades_.empty();
}

void ThemeController::apply(ThemeMode mode, bool animated)
{
    // Before the first install even the current mode goes through, so the style and font are set
    // up once.
    if (installed_ && mode == AppTheme::current())
        return;
    // A running fade is torn down first, so its snapshots never mix with those of a new switch.
    finishFade();
    if (!installed_ || !animated) {
        restyle(mode);
        return;
    }

    for (QWidget *window : fadeableWindows()) {
        // This grab is taken before restyle, so it holds the old look; the overlay becomes a child
        // of the window.
        auto *fade = new ThemeFade(window, window->grab());
        fades_.emplace_back(fade);
        // The filter lets a resize of this window end the fade early.
        window->installEventFilter(this);
    }
    restyle(mode);
    // The restyled windows are laid out before their new look is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const auto &fade : fades_) {
        QWidget *window = fade->parentWidget();
        // The overlay is not shown until after this grab, so the snapshot holds only the restyled
        // window.
        fade->setAfter(window->grab());
        fade->show();
        fade->raise();
    }

    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(kFadeMs);
    animation_->setEasingCurve(QEasingCurve::Linear);
    // An entry is null once its window, and the overlay with it, has been deleted mid-fade.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        for (const auto &fade : fades_)
            if (fade)
                fade->setProgress(v.toReal());
    });
    // The normal end of the fade goes through the same teardown as an interrupted one.
    connect(animation_, &QVariantAnimation::finished, this, &ThemeController::finishFade);
    animation_->start();
}

void ThemeController::restyle(ThemeMode mode)
{
    const AppTheme &theme = AppTheme::of(mode);
    // AppTheme::current() already returns the new mode when the palette and style sheet are
    // applied and when themeChanged is emitted.
    AppTheme::setCurrent(mode);
    if (!installed_) {
        // The style and the 14-pixel font are installed only on the first call.
        QApplication::setStyle(new AppStyle);
        QFont font = QApplication::font();
        font.setPixelSize(14);
        QApplication::setFont(font);
        installed_ = true;
    }
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    Q_EMIT themeChanged(mode);
}

void ThemeController::finishFade()
{
    if (animation_) {
        animation_->disconnect(this);
        animation_->stop();
        // deleteLater rather than delete, because finishFade may be running inside this
        // animation's own finished signal.
        animation_->deleteLater();
        animation_ = nullptr;
    }
    for (const auto &fade : fades_) {
        if (!fade)
            continue;
        if (QWidget *window = fade->parentWidget())
            window->removeEventFilter(this);
        // The overlay is a child of its window; deleting it removes it from that window at once.
        delete fade.data();
    }
    fades_.clear();
}

bool ThemeController::eventFilter(QObject *watched, QEvent *event)
{
    // A snapshot no longer matches a window that changes size: show the live window at once.
    if (event->type() == QEvent::Resize && fading()) {
        for (const auto &fade : fades_)
            if (fade && fade->parentWidget() == watched) {
                // finishFade clears fades_, so the loop has to stop right after it.
                finishFade();
                break;
            }
    }
    // The event is never consumed; the window still handles its resize.
    return QObject::eventFilter(watched, event);
}
