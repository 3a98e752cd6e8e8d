#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "widgets/tap.h"

class ElidedLabel;
class QLabel;
class QPainter;
class QPushButton;
class QVBoxLayout;
class Spinner;

namespace VisionTexts {
inline const QString retry = QStringLiteral("Retry");
inline const QString nothingHereYet = QStringLiteral("Nothing here yet");
} // namespace VisionTexts

// The card surface under every panel, list and tile: the theme's card decoration around the
// content, with its shadow painted below it in the parent.
class VisionCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultPadding = 22;

    explicit VisionCard(QWidget *child = nullptr, QWidget *parent = nullptr);

    // A container that only lays out cards (a grid of tiles) would cut their shadows off at its
    // edges; marked, it lets them fall on the widget behind it instead.
    static void letShadowsThrough(QWidget *container);

    // The content's layout; `child` given to the constructor is its first item.
    QVBoxLayout *contentLayout() const { return layout_; }
    QMargins padding() const;
    void setPadding(const QMargins &padding);
    void setPadding(int all) { setPadding(QMargins(all, all, all, all)); }
    bool isStrong() const { return strong_; }
    void setStrong(bool strong);
    // A tappable card emits tapped() on a click and shows the pointing-hand cursor.
    bool isTappable() const { return tappable_; }
    void setTappable(bool tappable);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void watchParent(bool on);
    void updateShadow(const QRect &geometry);
    void updateShadow() { updateShadow(geometry()); }
    // Where the shadow is painted: the parent, or the first ancestor past containers that let
    // shadows through; `geometry` given in the parent's coordinates.
    QWidget *shadowHost() const;
    QRectF boxInHost(const QRect &geometry) const;

    QList<QPointer<QWidget>> watched_;

    QVBoxLayout *layout_;
    bool strong_ = false;
    bool tappable_ = false;
    Tap tap_;
};

// A symbol on a tinted rounded square.
class IconBox : public QWidget
{
    Q_OBJECT

public:
    IconBox(const QString &icon, int size, QWidget *parent = nullptr);

    QString icon() const { return icon_; }
    int boxSize() const { return size_; }
    // Fills with the brand gradient; the background colour is then ignored.
    void setGradient(bool gradient);
    bool hasGradient() const { return gradient_; }
    // An unset background is the palette's field fill, read at paint time.
    void setBackground(const QColor &color);
    void setIconColor(const QColor &color);
    QColor iconColor() const { return iconColor_; }
    // 0 means half of the box.
    void setIconSize(int size);
    int iconSize() const { return iconSize_ > 0 ? iconSize_ : size_ / 2; }
    // The fill in force (a gradient box answers the gradient's first colour).
    QColor fillColor() const;

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    int size_;
    bool gradient_ = false;
    std::optional<QColor> background_;
    QColor iconColor_;
    int iconSize_ = 0;
};

// A small status pill in one colour: tinted fill, faint outline, the label in the colour.
class StatusBadge : public QWidget
{
    Q_OBJECT

public:
    StatusBadge(const QString &label, const QColor &color, QWidget *parent = nullptr);

    QString label() const { return label_; }
    QColor color() const { return color_; }
    void setLabel(const QString &label, const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The same pill for views that paint their rows instead of holding widgets.
    static QSize pillSize(const QString &label);
    static void paintPill(QPainter &painter, const QRectF &box, const QString &label,
                          const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString label_;
    QColor color_;
};

// A figure with its caption and symbol: the tiles of the home overview.
class StatCard : public VisionCard
{
    Q_OBJECT

public:
    StatCard(const QString &label, const QString &value, const QString &caption,
             const QString &icon, QWidget *parent = nullptr);

    const ElidedLabel *labelView() const { return label_; }
    const ElidedLabel *valueView() const { return value_; }
    const ElidedLabel *captionView() const { return caption_; }
    const IconBox *iconBox() const { return icon_; }

private:
    ElidedLabel *label_;
    ElidedLabel *value_;
    ElidedLabel *caption_;
    IconBox *icon_;
};

// The placeholder of a list: a spinner while loading, an error with "Retry", or the empty text.
// Exactly one shows, tested in that order; with none of them it is an empty box of no size.
class StateView : public QWidget
{
    Q_OBJECT

public:
    enum class View { none, loading, error, empty };

    struct Params
    {
        bool loading = false;
        std::optional<QString> error = std::nullopt;
        bool empty = false;
        QString emptyText = VisionTexts::nothingHereYet;
        bool offerRetry = false; // shows "Retry" under an error; a press emits retryRequested()
    };

    explicit StateView(QWidget *parent = nullptr);
    explicit StateView(const Params &params, QWidget *parent = nullptr);

    void setParams(const Params &params);
    View view() const;

    // The parts shown, for layouts and checks.
    const Spinner *spinner() const { return spinner_; }
    const QLabel *errorLabel() const { return errorText_; }
    const QPushButton *retryButton() const { return retry_; }
    const QLabel *emptyLabel() const { return emptyText_; }

Q_SIGNALS:
    void retryRequested();

private:
    Params params_;
    QWidget *loadingPage_;
    QWidget *errorPage_;
    QWidget *emptyPage_;
    Spinner *spinner_;
    QLabel *errorText_;
    QPushButton *retry_;
    QLabel *emptyText_;
};
