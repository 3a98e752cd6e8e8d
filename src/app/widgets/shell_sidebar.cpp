/*
 * Builds the window's fixed-width side panel from four parts. At the top is a brand row with the
 * painted logo mark and the brand word. Next comes a scrolling column of navigation tiles made
 * from navItems(), then a 1-px divider. Last is a footer with the server and app version lines,
 * the user's avatar, name and role, and a sign-out button. Tile clicks emit navigate with that
 * tile's path, setPath marks the matching tiles active, and setUser refills the footer from
 * AppState. paintEvent draws the background, the right edge line and the divider from the current
 * palette, so the divider widget only reserves space.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/app_shell.h"
#include "widgets/elided_label.h"

namespace {

// The padding shared by the brand row, the navigation column and the footer. The column uses 4
// less, and the brand row adds 6 on its left.
constexpr int kPad = 16;

// The logo mark: the letter V on the brand gradient.
class BrandMark : public QWidget
{
public:
    // A 36-px square, the same size as the avatar circle in the footer.
    explicit BrandMark(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QPainterPath path;
        // The mark is a rounded square with 10-px corners, filled with the brand gradient.
        path.addRoundedRect(box, 10, 10);
        p.fillPath(path, brandGradient(box));
        p.setPen(AppColors::onAccent);
        p.setFont(appFont(18, 800));
        p.drawText(box, Qt::AlignCenter, QStringLiteral("V"));
    }
};

// A small line in the faint tone, used for the version lines and the role.
QLabel *faintLine(const QString &text = {})
{
    auto *line = new QLabel(text);
    // Plain text makes the label show its string as given, never as markup.
    line->setTextFormat(Qt::PlainText);
    line->setFont(appFont(11));
    setTextTone(line, Tone::textFaint);
    return line;
}

} // namespace

ShellAvatar::ShellAvatar(QWidget *parent) : QWidget(parent)
{
    setFixedSize(36, 36);
}

void ShellAvatar::setLetter(const QString &letter)
{
    letter_ = letter;
    // The letter is drawn only in paintEvent, so a new one needs a repaint.
    update();
}

void ShellAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::deepAccent);
    // The circle fills the whole fixed square.
    p.drawEllipse(QRectF(rect()));
    p.setPen(AppColors::onAccent);
    p.setFont(appFont(15, 700));
    p.drawText(QRectF(rect()), Qt::AlignCenter, letter_);
}

ShellSidebar::ShellSidebar(QWidget *parent)
    : QWidget(parent), divider_(new QWidget), version_(faintLine()),
      appVersion_(faintLine(ShellTexts::appVersion)), avatar_(new ShellAvatar),
      name_(new ElidedLabel(ShellTexts::noUser, appFont(14, 600), Tone::textStrong)),
      role_(faintLine(ShellTexts::member)), signOut_(new QToolButton)
{
    setFixedWidth(kWidth);

    auto *nav = new QWidget;
    auto *entries = new QVBoxLayout(nav);
    entries->setContentsMargins(kPad - 4, 0, kPad - 4, 8);
    entries->setSpacing(4);
    for (const NavItem &item : navItems()) {
        auto *tile = new SidebarTile(item);
        connect(tile, &SidebarTile::clicked, this,
                [this, path = item.path] { Q_EMIT navigate(path); });
        entries->addWidget(tile);
        tiles_.append(tile);
    }
    // The stretch keeps the tiles at the top when they do not fill the column.
    entries->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(nav);
    // Resizing the inner widget to the area's width lets the tiles fill the fixed sidebar, with no
    // horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // An empty 1-px strip; paintEvent fills its geometry with the border colour.
    divider_->setFixedHeight(1);

    auto *layout = new QVBoxLayout(this);
    // One pixel on the right is the sidebar's edge line.
    layout->setContentsMargins(0, 0, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(brandRow());
    // Stretch 1 gives all spare height to the navigation, so the brand row and the footer keep
    // their natural sizes.
    layout->addWidget(scroll, 1);
    layout->addWidget(divider_);
    layout->addWidget(footer());
}

QWidget *ShellSidebar::brandRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(kPad + 6, 22, kPad, 22);
    layout->setSpacing(12);
    layout->addWidget(new BrandMark);
    auto *word = new QLabel(ShellTexts::brand);
    word->setTextFormat(Qt::PlainText);
    word->setFont(appFont(18, 700, 1.0));
    setTextTone(word, Tone::textStrong);
    layout->addWidget(word);
    layout->addStretch(1);
    return row;
}

QWidget *ShellSidebar::footer()
{
    signOut_->setIcon(Glyphs::icon(QStringLiteral("logout"), Tone::textMuted));
    signOut_->setIconSize(QSize(20, 20));
    signOut_->setMinimumSize(32, 32);
    signOut_->setToolTip(ShellTexts::signOut);
    signOut_->setAccessibleName(ShellTexts::signOut);
    signOut_->setCursor(Qt::PointingHandCursor);
    signOut_->setAutoRaise(true);
    connect(signOut_, &QToolButton::clicked, this, &ShellSidebar::signOutClicked);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(name_);
    names->addWidget(role_);

    auto *user = new QHBoxLayout;
    user->setSpacing(10);
    user->addWidget(avatar_);
    user->addLayout(names, 1);
    user->addWidget(signOut_);

    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(kPad + 2, 14, kPad, 16);
    layout->setSpacing(2);
    layout->addWidget(version_);
    layout->addWidget(appVersion_);
    layout->addSpacing(12);
    layout->addLayout(user);
    return box;
}

void ShellSidebar::setPath(const QString &path)
{
    // Every tile is updated, so the tile active before turns off when another path matches.
    for (SidebarTile *tile : tiles_)
        tile->setActive(isNavItemActive(tile->item().path, path));
}

void ShellSidebar::setUser(const AppState &state)
{
    version_->setText(serverVersionLine(state.serverVersion()));
    const std::optional<UserPublic> &user = state.user();
    // With no signed-in user, avatarLetter receives nullopt.
    avatar_->setLetter(avatarLetter(user ? std::optional(user->displayName()) : std::nullopt));
    name_->setText(user ? user->displayName() : ShellTexts::noUser);
    // Superuser is shown only when a user is present and flagged; otherwise, including when signed
    // out, the role reads member.
    role_->setText(user && user->isSuperuser ? ShellTexts::superuser : ShellTexts::member);
}

void ShellSidebar::paintEvent(QPaintEvent *)
{
    const VisionColors &p = VisionColors::current();
    QPainter painter(this);
    // The background goes first. The edge line then covers the pixel column kept free by the
    // layout's right margin.
    painter.fillRect(rect(), p.sidebar);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), p.border);
    // The divider is a direct child in this widget's layout, so its geometry is already in this
    // widget's coordinates.
    painter.fillRect(divider_->geometry(), p.border);
}
