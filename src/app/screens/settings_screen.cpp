/*
 * Builds the account settings page and keeps its value labels in step with the session. The page
 * is four cards stacked in a frameless scroll area. The constructor creates the seven value labels
 * first and hands them to the account and connection cards through row(). It then wires the
 * sign-out button to the session's logout. Once the layout is built, it connects the session's
 * changed signal to sync() and calls sync() once. sync() only rewrites the texts of the seven
 * value labels.
 */
#include "screens/settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "main/routes.h"
#include "models/models_admin.h"
#include "screens/section_title.h"
#include "screens/two_sv_section.h"
#include "state/app_state.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/vision_widgets.h"

namespace {

// Values are plain text that wraps and can be selected with the mouse, so a long address or server
// URL breaks over lines instead of widening the card, and it can be copied.
QLabel *valueLabel()
{
    auto *value = new QLabel;
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFont(appFont(14, 500));
    setTextTone(value, Tone::text);
    return value;
}

// The content column starts with the title, then an extra 4-pixel gap on top of the 12-pixel
// spacing, then each row in the order given.
VisionCard *card(const QString &title, std::initializer_list<QWidget *> rows)
{
    auto *box = new VisionCard;
    QVBoxLayout *content = box->contentLayout();
    content->setSpacing(12);
    content->addWidget(new SectionTitle(title));
    content->addSpacing(4);
    for (QWidget *row : rows)
        content->addWidget(row);
    return box;
}

} // namespace

// session_ is declared before twoStep_, so the two-step section receives a reference that is
// already bound.
SettingsScreen::SettingsScreen(const PageContext &context, QWidget *parent)
    : QWidget(parent), session_(*context.state), name_(valueLabel()), email_(valueLabel()),
      role_(valueLabel()), status_(valueLabel()), server_(valueLabel()),
      organisation_(valueLabel()), organisations_(valueLabel()),
      twoStep_(new TwoStepVerificationSection(session_)), signOut_(new QPushButton)
{
    using namespace SettingsTexts;
    // The value labels already exist from the initializer list, so the cards take them by pointer
    // here and sync() later fills the same objects.
    VisionCard *accountCard = card(
        account, {row(name, name_), row(email, email_), row(role, role_), row(status, status_)});
    VisionCard *connectionCard =
        card(connection, {row(apiServer, server_), row(organisation, organisation_),
                          row(organisations, organisations_)});

    signOut_->setText(signOut);
    signOut_->setIcon(Glyphs::icon(QStringLiteral("logout"), Tone::danger));
    signOut_->setCursor(Qt::PointingHandCursor);
    setButtonStyle(signOut_, ButtonVariant::outlined, Tone::danger);
    // Reads the session only when pressed; the route guard then shows the sign-in page.
    connect(signOut_, &QPushButton::clicked, this, [this] { session_.logout(); });
    auto *signOutTitle = new QLabel(signOut);
    signOutTitle->setFont(appFont(15, 600));
    setTextTone(signOutTitle, Tone::textStrong);
    auto *signOutHintLine = new QLabel(signOutHint);
    setTextTone(signOutHintLine, Tone::textMuted);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(signOutTitle);
    words->addWidget(signOutHintLine);
    auto *signOutCard = new VisionCard;
    // The title and hint column takes all spare width (stretch 1), which pushes the sign-out
    // button to the right edge at its own size.
    auto *signOutRow = new QHBoxLayout;
    signOutRow->addLayout(words, 1);
    signOutRow->addWidget(signOut_, 0, Qt::AlignVCenter);
    signOutCard->contentLayout()->addLayout(signOutRow);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    // The casts give the braced list a single element type, QWidget *, so that it forms an
    // initializer_list.
    for (QWidget *part :
         {static_cast<QWidget *>(accountCard), static_cast<QWidget *>(connectionCard),
          static_cast<QWidget *>(twoStep_), static_cast<QWidget *>(signOutCard)})
        column->addWidget(part);
    // The trailing stretch keeps the cards at the top when the viewport is taller than their
    // content.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport width, so long values wrap instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // The first sync() fills the labels at once rather than waiting for the session's next
    // notification.
    connect(&session_, &AppState::changed, this, &SettingsScreen::sync);
    sync();
}

QWidget *SettingsScreen::row(const QString &label, QLabel *value)
{
    // The returned line has no parent until a card's layout takes it; the caption's fixed
    // kLabelWidth lines up the values of all rows.
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setFixedWidth(kLabelWidth);
    caption->setFont(appFont(14));
    setTextTone(caption, Tone::textMuted);
    // Both parts are top-aligned, so a value that wraps over several lines starts level with its
    // caption.
    layout->addWidget(caption, 0, Qt::AlignTop);
    layout->addWidget(value, 1, Qt::AlignTop);
    return line;
}

void SettingsScreen::sync()
{
    using namespace SettingsTexts;
    const std::optional<UserPublic> &user = session_.user();
    // With no signed-in user, name and email show the none text, while role and status fall back
    // to Member and Inactive.
    name_->setText(user ? user->displayName() : none);
    email_->setText(user ? user->email : none);
    role_->setText(user && user->isSuperuser ? superuser : member);
    status_->setText(user && user->isActive ? active : inactive);
    // The server URL and organisation rows come from the session itself and are filled even when
    // no user is set.
    server_->setText(session_.baseUrl());
    const Organisation *org = session_.currentOrganisation();
    organisation_->setText(org ? org->name : none);
    // Shows how many organisations the session holds, e.g. "3" for three entries and "0" for an
    // empty list.
    organisations_->setText(QString::number(session_.organisations().size()));
}
