#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

#include "state/theme_mode.h"

class QVariantAnimation;
class QWidget;
class ThemeFade;

// Puts a theme in force for the whole application: the palette, the style sheet and the
// palette that custom painting reads. A switch restyles the widgets in place (nothing is
// recreated, so scroll positions, typed text and loaded data stay) and cross-fades every open
// window from a snapshot of its old look to its new look, linearly over 200 ms.
class ThemeController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFadeMs = 200;

    explicit ThemeController(QObject *parent = nullptr);
    ~ThemeController() override;

    // The first call installs the style; later calls with the theme already in force do nothing.
    void apply(ThemeMode mode, bool animated);
    ThemeMode mode() const;
    bool fading() const;

Q_SIGNALS:
    void themeChanged(ThemeMode mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle(ThemeMode mode);
    void finishFade();

    bool installed_ = false;
    std::vector<QPointer<ThemeFade>> fades_;
    QPointer<QVariantAnimation> animation_;
};
