#pragma once

#include <QWidget>

#include "widgets/vision_widgets.h"

class AppState;
class BusyButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QrCodeWidget;
class TwoStepVerificationSectionState;

// The card of the account's two-step verification: the status, the enrolment with its QR
// code, the recovery codes once, and switching it off. Its state lives as long as the card,
// so the settings page keeps one card for as long as it is open.
class TwoStepVerificationSection : public VisionCard
{
    Q_OBJECT

public:
    explicit TwoStepVerificationSection(AppState &session, QWidget *parent = nullptr);

    TwoStepVerificationSectionState *state() const { return state_; }

    // The parts, for layouts and checks.
    const StateView *stateView() const { return stateView_; }
    QWidget *onView() const { return on_; }
    QWidget *offView() const { return off_; }
    QWidget *enrolmentView() const { return enrolment_; }
    QWidget *codesView() const { return codes_; }
    QLabel *remainingView() const { return remaining_; }
    QLineEdit *disableField() const { return disableCode_; }
    QLineEdit *enableField() const { return enableCode_; }
    BusyButton *disableButton() const { return disable_; }
    BusyButton *setupButton() const { return setup_; }
    BusyButton *enableButton() const { return enable_; }
    QrCodeWidget *qrCode() const { return qr_; }
    QLabel *secretView() const { return secret_; }
    QWidget *copySecretButton() const { return copySecret_; }
    QWidget *copyAllButton() const { return copyAll_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOnView();
    QWidget *buildOffView();
    QWidget *buildEnrolmentView();
    void fillCodes();
    void sync();

    TwoStepVerificationSectionState *state_;
    StateView *stateView_;
    QWidget *on_;
    QLabel *remaining_;
    QLineEdit *disableCode_;
    BusyButton *disable_;
    QWidget *off_;
    BusyButton *setup_;
    QWidget *enrolment_;
    QrCodeWidget *qr_;
    QLabel *secret_;
    QWidget *copySecret_;
    QLineEdit *enableCode_;
    BusyButton *enable_;
    QWidget *codes_;
    QVBoxLayout *codeLines_;
    QWidget *copyAll_ = nullptr;
    bool shown_ = false;
};
