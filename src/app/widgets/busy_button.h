#pragma once

#include <QPushButton>

#include "theme/app_theme.h"
#include "theme/style_roles.h"

class Spinner;

// A push button with a symbol that gives way to a small spinner while its action runs; the
// button is disabled meanwhile and keeps its size, so nothing beside it moves.
class BusyButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kIconSize = 18;

    // `spinnerTone` colours the spinner: white on filled buttons, the tone on outlined ones.
    BusyButton(const QString &text, const QString &icon, ButtonVariant variant, Tone tone,
               Tone iconTone, QWidget *parent = nullptr);

    bool isBusy() const { return busy_; }
    void setBusy(bool busy);
    const Spinner *spinner() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSpinner();

    QString icon_;
    Tone iconTone_;
    Spinner *spinner_;
    bool busy_ = false;
};
