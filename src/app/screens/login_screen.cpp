/*
 * Builds the sign-in page and mirrors LoginScreenState into it. The constructor puts a centred
 * card inside a scroll area, floats a theme toggle above it, and connects the state's changed
 * signal to refresh(). The build helpers create each section once and send edits, Return presses
 * and clicks straight to state slots. refresh() then sets every section's visibility, field text,
 * spinner, enabled flag, error and focus from the state alone. The session AppState supplies the
 * theme and the default server URL.
 */
#include "screens/login_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/login_parts.h"
#include "state/app_state.h"
#include "theme/app_theme.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/spinner.h"
#include "widgets/vision_widgets.h"

namespace {

constexpr int kCardMaxWidth = 420;
constexpr int kCardPadding = 32;
constexpr int kToggleMargin = 16;

// The page's captions keep their text as written (the shared caption upper-cases).
QLabel *label(const QString &text)
{
    auto *caption = new QLabel(text);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(appFont(13, 600));
    setTextTone(caption, Tone::text);
    return caption;
}

QLabel *plainText(const QString &text, Tone tone, qreal size = 14, int weight = 400)
{
    auto *view = new QLabel(text);
    view->setTextFormat(Qt::PlainText);
    // Word wrap lets long subtitles, demo text and errors break within the card's width.
    view->setWordWrap(true);
    view->setFont(appFont(size, weight));
    setTextTone(view, tone);
    return view;
}

QPushButton *link(const QString &text, qreal size = 13)
{
    auto *button = new QPushButton(text);
    setButtonStyle(button, ButtonVariant::text);
    button->setFont(appFont(size, 500));
    // Maximum width policy keeps a link as wide as its text instead of stretching across the card.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

// A small link whose text lines up with the fields' left edge.
QPushButton *edgeLink(const QString &text)
{
    QPushButton *button = link(text, 12);
    button->setStyleSheet(QStringLiteral("padding: 4px 0px;"));
    return button;
}

QLineEdit *field(const QString &hint)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(hint);
    edit->setFont(appFont(14));
    return edit;
}

// A caption over its field, 6 apart.
QWidget *captioned(const QString &caption, QWidget *fieldWidget)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(label(caption));
    layout->addWidget(fieldWidget);
    return box;
}

QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

LoginScreen::LoginScreen(AppState &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_state(new LoginScreenState(session, this))
{
    // The scroll area is a direct child placed by resizeEvent, not by a layout.
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the viewport unfilled, the background and glows from paintEvent show through behind the
    // card.
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(24, 32, 24, 32);
    // The stretches above and below centre the card vertically; when the content is taller, the
    // scroll area scrolls.
    rows->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // Grows to its maximum before the stretches take the rest.
    row->addWidget(buildCard(), 1000);
    row->addStretch(1);
    rows->addLayout(row);
    rows->addStretch(1);
    m_scroll->setWidget(content);

    // The toggle is another unmanaged child, pinned by resizeEvent over the scroll area.
    m_themeToggle = new QToolButton(this);
    m_themeToggle->setIconSize(QSize(22, 22));
    m_themeToggle->setCursor(Qt::PointingHandCursor);
    m_themeToggle->setAutoRaise(true);
    connect(m_themeToggle, &QToolButton::clicked, this, [this] { m_session.toggleTheme(); });
    // Any session change re-reads the theme, so the toggle's icon always offers the other theme.
    connect(&m_session, &AppState::changed, this, &LoginScreen::refreshThemeToggle);
    refreshThemeToggle();

    connect(m_state, &LoginScreenState::changed, this, &LoginScreen::refresh);
    // The first refresh sets the initial visibility before the page is shown.
    refresh();
}

QWidget *LoginScreen::demoBox() const
{
    return m_demoBox;
}

QWidget *LoginScreen::errorBox() const
{
    return m_errorBox;
}

QWidget *LoginScreen::buildCard()
{
    auto *card = new VisionCard;
    card->setStrong(true);
    card->setPadding(kCardPadding);
    card->setMaximumWidth(kCardMaxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_card = card;
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(18);

    layout->addWidget(new BrandLogo);
    m_subtitle = plainText(QString(), Tone::textMuted, 14);
    m_subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_subtitle);
    layout->addSpacing(4);
    layout->addWidget(buildAuthSection());

    m_errorBox = new TintedBox(AppColors::red);
    m_errorText = plainText(QString(), Tone::danger, 13);
    // The error text is selectable, so it can be copied from the box.
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorBox->contentLayout()->addWidget(m_errorText);
    layout->addWidget(m_errorBox);

    m_serverLink = edgeLink(QString());
    connect(m_serverLink, &QPushButton::clicked, m_state, &LoginScreenState::toggleServerField);
    layout->addWidget(m_serverLink, 0, Qt::AlignLeft);
    layout->addWidget(buildServerSection());
    return card;
}

QWidget *LoginScreen::buildAuthSection()
{
    auto *section = new QWidget;
    QVBoxLayout *layout = column(section, 14);

    m_checking = new Spinner(28, AppColors::accent, 3);
    layout->addWidget(m_checking, 0, Qt::AlignHCenter);
    layout->addWidget(buildChallengeSection());
    layout->addWidget(buildDemoBox());

    m_adminLink = link(LoginTexts::adminInstead, 14);
    // m_state is the lambda's context, so the connection ends with the state object.
    connect(m_adminLink, &QPushButton::clicked, m_state, [this] { m_state->setAdminMode(true); });
    layout->addWidget(m_adminLink, 0, Qt::AlignHCenter);
    layout->addWidget(buildAdminForm());
    return section;
}

QWidget *LoginScreen::buildDemoBox()
{
    m_demoBox = new TintedBox(AppColors::amber);
    QVBoxLayout *layout = m_demoBox->contentLayout();
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(6);
    layout->addWidget(plainText(LoginTexts::justExploring, Tone::textStrong, 15, 600));
    m_demoText = plainText(QString(), Tone::textMuted, 13);
    layout->addWidget(m_demoText);
    layout->addSpacing(8);
    m_openDemo = new GradientButton(LoginTexts::openDemo, QStringLiteral("play_circle_outline"));
    connect(m_openDemo, &QPushButton::clicked, m_state, &LoginScreenState::openDemo);
    layout->addWidget(m_openDemo);
    return m_demoBox;
}

QWidget *LoginScreen::buildAdminForm()
{
    m_adminForm = new QWidget;
    QVBoxLayout *layout = column(m_adminForm, 14);

    m_backToDemo = edgeLink(LoginTexts::backToDemo);
    connect(m_backToDemo, &QPushButton::clicked, m_state, [this] { m_state->setAdminMode(false); });
    layout->addWidget(m_backToDemo, 0, Qt::AlignLeft);

    m_emailEdit = field(LoginTexts::emailHint);
    m_emailEdit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // textEdited fires only on user edits, so syncText's setText in refresh() never feeds back
    // into the state.
    connect(m_emailEdit, &QLineEdit::textEdited, m_state, &LoginScreenState::setEmailField);
    // Return in either admin field submits, the same as the sign-in button.
    connect(m_emailEdit, &QLineEdit::returnPressed, m_state, &LoginScreenState::submit);
    layout->addWidget(captioned(LoginTexts::email, m_emailEdit));

    m_passwordEdit = field(LoginTexts::passwordHint);
    m_passwordEdit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                        Qt::ImhNoPredictiveText);
    // The eye action is parented to the password field; its icon and text come from refresh().
    m_passwordToggle = new QAction(m_passwordEdit);
    m_passwordEdit->addAction(m_passwordToggle, QLineEdit::TrailingPosition);
    connect(m_passwordToggle, &QAction::triggered, m_state,
            &LoginScreenState::togglePasswordHidden);
    connect(m_passwordEdit, &QLineEdit::textEdited, m_state, &LoginScreenState::setPasswordField);
    connect(m_passwordEdit, &QLineEdit::returnPressed, m_state, &LoginScreenState::submit);
    layout->addWidget(captioned(LoginTexts::password, m_passwordEdit));

    layout->addSpacing(4);
    m_signIn = new GradientButton(LoginTexts::signIn);
    connect(m_signIn, &QPushButton::clicked, m_state, &LoginScreenState::submit);
    layout->addWidget(m_signIn);
    return m_adminForm;
}

QWidget *LoginScreen::buildChallengeSection()
{
    m_codeStep = new QWidget;
    QVBoxLayout *layout = column(m_codeStep, 14);
    layout->addWidget(plainText(LoginTexts::codeIntro, Tone::textMuted, 13));

    m_codeEdit = field(LoginTexts::codeHint);
    // Qt Widgets has no system one-time-code autofill; the hints keep predictive input away.
    m_codeEdit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                    Qt::ImhSensitiveData);
    connect(m_codeEdit, &QLineEdit::textEdited, m_state, &LoginScreenState::setCodeField);
    connect(m_codeEdit, &QLineEdit::returnPressed, m_state, &LoginScreenState::verify);
    layout->addWidget(captioned(LoginTexts::code, m_codeEdit));

    layout->addSpacing(4);
    m_verify = new GradientButton(LoginTexts::verify);
    connect(m_verify, &QPushButton::clicked, m_state, &LoginScreenState::verify);
    layout->addWidget(m_verify);
    m_back = link(LoginTexts::back, 14);
    connect(m_back, &QPushButton::clicked, m_state, &LoginScreenState::cancelChallenge);
    layout->addWidget(m_back, 0, Qt::AlignHCenter);
    return m_codeStep;
}

QWidget *LoginScreen::buildServerSection()
{
    // The default URL is only the placeholder; the field starts with the state's current base URL.
    m_serverEdit = field(AppState::defaultServerUrl());
    m_serverEdit->setText(m_state->baseUrl());
    m_serverEdit->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(m_serverEdit, &QLineEdit::textEdited, m_state, &LoginScreenState::onBaseUrlChanged);
    // Return on the server field re-queries the demo offer instead of signing in.
    connect(m_serverEdit, &QLineEdit::returnPressed, m_state, &LoginScreenState::refreshDemo);
    m_serverSection = captioned(LoginTexts::serverCaption, m_serverEdit);
    return m_serverSection;
}

// setText moves the cursor to the end, so skipping equal text keeps the caret where the user is
// typing.
void LoginScreen::syncText(QLineEdit *edit, const QString &text)
{
    // Only a change made by the state is written back, so typing keeps its cursor.
    if (edit->text() != text)
        edit->setText(text);
}

void LoginScreen::refresh()
{
    // Every widget below is derived from this state object, so refresh() can run any number of
    // times in a row.
    const LoginScreenState &s = *m_state;
    using Section = LoginScreenState::Section;
    const Section section = s.section();

    m_subtitle->setText(s.subtitle());
    m_checking->setVisible(section == Section::checking);
    m_codeStep->setVisible(section == Section::codeStep);
    m_demoBox->setVisible(s.showsDemoBox());
    m_demoText->setText(s.demoText());
    m_adminLink->setVisible(s.showsAdminLink());
    m_adminForm->setVisible(s.showsAdminForm());
    m_backToDemo->setVisible(s.showsBackToDemo());

    syncText(m_emailEdit, s.emailField());
    syncText(m_passwordEdit, s.passwordField());
    syncText(m_codeEdit, s.codeField());
    syncText(m_serverEdit, s.baseUrl());
    m_passwordEdit->setEchoMode(s.passwordHidden() ? QLineEdit::Password : QLineEdit::Normal);
    m_passwordToggle->setIcon(Glyphs::icon(s.passwordHidden()
                                               ? QStringLiteral("visibility_outlined")
                                               : QStringLiteral("visibility_off_outlined"),
                                           Tone::textMuted));
    m_passwordToggle->setText(s.passwordHidden() ? LoginTexts::showPassword
                                                 : LoginTexts::hidePassword);

    // A running attempt disables all three action buttons, but only the button whose own attempt
    // runs shows a spinner: busy() for sign-in and verify, demoBusy() for the demo.
    const bool free = !s.attemptRunning();
    m_signIn->setEnabled(free);
    m_signIn->setSpinning(s.busy());
    m_verify->setEnabled(free);
    m_verify->setSpinning(s.busy());
    m_openDemo->setEnabled(free);
    m_openDemo->setSpinning(s.demoBusy());
    // Back stays usable during a demo attempt and is disabled only while busy().
    m_back->setEnabled(!s.busy());

    // The box shows only when the optional error holds a value; otherwise its text is emptied.
    m_errorBox->setVisible(s.error().has_value());
    m_errorText->setText(s.error().value_or(QString()));
    m_serverLink->setText(s.serverFieldShown() ? LoginTexts::hideServer : LoginTexts::changeServer);
    m_serverSection->setVisible(s.serverFieldShown());

    // Fields take the focus as they appear: the code field always, the e-mail field only when
    // the server is not in demo mode (there the demo box is what the page offers first).
    const bool adminFormShown = s.showsAdminForm();
    const bool codeStepShown = section == Section::codeStep;
    // m_codeStepShown and m_adminFormShown hold the previous refresh's result, so focus moves only
    // when a section first appears, not on every redraw while it stays visible.
    if (codeStepShown && !m_codeStepShown)
        m_codeEdit->setFocus();
    else if (adminFormShown && !m_adminFormShown && !s.demoEnabled())
        m_emailEdit->setFocus();
    m_adminFormShown = adminFormShown;
    m_codeStepShown = codeStepShown;
}

void LoginScreen::refreshThemeToggle()
{
    const bool dark = m_session.themeMode() == ThemeMode::dark;
    m_themeToggle->setIcon(Glyphs::icon(dark ? QStringLiteral("light_mode_outlined")
                                             : QStringLiteral("dark_mode_outlined"),
                                        Tone::textMuted));
    m_themeToggle->setToolTip(dark ? LoginTexts::toLight : LoginTexts::toDark);
    // The accessible name repeats the tooltip, so screen readers announce the same action.
    m_themeToggle->setAccessibleName(m_themeToggle->toolTip());
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Paints the full background because the scroll viewport leaves it unfilled.
    p.fillRect(rect(), VisionColors::current().background);
    const qreal radius = 320;
    // Two 320 radius glows: accent near the top-right corner (60 in, 40 down) and success near the
    // bottom-left.
    paintGlow(p, QPointF(width() - 60, 40), radius, AppColors::accent);
    paintGlow(p, QPointF(60, height() - 40), radius, AppColors::success);
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area covers the whole page on every resize.
    m_scroll->setGeometry(rect());
    const QSize s = m_themeToggle->sizeHint();
    // Keeps the toggle 16 px from the top and right edges at its preferred size.
    m_themeToggle->setGeometry(
        QRect(QPoint(width() - s.width() - kToggleMargin, kToggleMargin), s));
    // Keeps the toggle stacked above the scroll area so it stays clickable.
    m_themeToggle->raise();
}
