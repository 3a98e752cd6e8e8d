/*
 * Builds the tag page as a stacked layout with two pages: a StateView for loading and errors, and
 * a scroll area holding the header, the facts grid and five cards. It switches between them
 * whenever the shared TagDetailScreenState reports a page change. m_state is the class's first
 * declared member, so it exists before the cards that take it by reference are built. The header
 * and facts are redrawn from the state's tag. Editing goes through a replaceable TagEditor, and a
 * reported save triggers a reload.
 */
#include "screens/tag_detail_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "api/future.h"
#include "main/router.h"
#include "screens/tag_detail_cards.h"
#include "screens/tag_detail_texts.h"
#include "screens/tag_form_screen.h"
#include "screens/tag_readings_card.h"
#include "screens/tag_state_color.h"
#include "screens/temperature_log.h"
#include "widgets/elided_label.h"
#include "widgets/info_grid.h"
#include "widgets/snack_bar.h"
#include "widgets/vision_helpers.h"
#include "widgets/vision_widgets.h"

namespace texts = TagDetailTexts;
using Aspect = TagDetailScreenState::Aspect;

TagDetailScreen::TagDetailScreen(AppState &session, Router *router, QString id,
                                 std::optional<Tag> tag, QWidget *parent)
    : QWidget(parent),
      m_state(new TagDetailScreenState(session, std::move(id), std::move(tag), this)),
      m_router(router), m_stack(new QStackedLayout(this)), m_pageState(new StateView),
      m_scroll(new QScrollArea), m_facts(new InfoGrid), m_readings(new TagReadingsCard(*m_state)),
      m_alerts(new AlertsCard(*m_state)), m_asset(new AssetCard(*m_state)),
      m_events(new EventsCard(*m_state)), m_log(new TemperatureLogCard(*m_state))
{
    // The content column holds the header, then the facts and cards in this fixed order, with a
    // closing stretch so short content stays at the top.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(buildHeader());
    for (QWidget *part :
         std::initializer_list<QWidget *>{m_facts, m_readings, m_alerts, m_asset, m_events, m_log})
        column->addWidget(part);
    column->addStretch(1);
    m_scroll->setWidget(content);
    // With the widget resizable and horizontal scrolling off, the content is fitted to the
    // viewport's width and only scrolls vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The StateView is added first, so a QStackedLayout shows it until refreshPage picks a page.
    m_stack->addWidget(m_pageState);
    m_stack->addWidget(m_scroll);

    // Retry calls load on the state directly, and the resulting page change comes back through the
    // changed connection below.
    connect(m_pageState, &StateView::retryRequested, m_state, &TagDetailScreenState::load);
    connect(m_asset, &AssetCard::editRequested, this, &TagDetailScreen::edit);
    connect(m_state, &TagDetailScreenState::message, this,
            [this](const QString &text) { snack(this, text); });
    // Only the page aspect is handled here, and other aspects are ignored by this connection.
    connect(m_state, &TagDetailScreenState::changed, this, [this](TagDetailScreenState::Aspects a) {
        if (a & Aspect::page)
            refreshPage();
    });
    // The tag form; a cancelled form never answers, which changes nothing.
    m_editor = [&session](QWidget *parent, const Tag &tag) {
        Promise<bool> saved;
        TagFormDialog::ask(parent, session, tag, [saved] { saved.resolve(true); });
        return saved.future();
    };
    // Draws from what the state holds now: a carried tag shows at once as content, while without
    // one the state starts in loading and the spinner shows.
    refreshPage();
    // After the first frame, with or without a carried record.
    QTimer::singleShot(0, m_state, &TagDetailScreenState::load);
}

// Creates the header row: back button, gradient chip, title and EPC labels taking the spare width,
// state badge, and edit button. It assigns m_back, m_title, m_epc, m_badge and m_editButton, which
// stay null until the constructor calls it before refreshPage.
QWidget *TagDetailScreen::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_back = iconAction(QStringLiteral("arrow_back"), QStringLiteral("Back"), [this] {
        // Back to the list in place of this page, not to whatever came before.
        if (m_router)
            m_router->go(QStringLiteral("/tags"));
    });
    row->addWidget(m_back);
    auto *chip = new IconBox(QStringLiteral("memory"), 44);
    chip->setGradient(true);
    row->addWidget(chip);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_title = new ElidedLabel({}, appFont(22, 700), Tone::textStrong, 1);
    m_epc = new ElidedLabel({}, appFont(13), Tone::textFaint, 1);
    names->addWidget(m_title);
    names->addWidget(m_epc);
    row->addLayout(names, 1);
    // Until refreshPage has a tag, the badge shows the no-value text in the colour for no state.
    m_badge = new StatusBadge(texts::noValue, stateColor(std::nullopt));
    row->addWidget(m_badge);
    m_editButton = iconAction(QStringLiteral("edit"), texts::editTag, [this] { edit(); });
    row->addWidget(m_editButton);
    return header;
}

// Loading is checked before error. A reload of a shown tag that fails sets the error with loading
// false, so the page switches to the error view even though the old tag is still held.
TagDetailScreen::View TagDetailScreen::view() const
{
    if (m_state->loading())
        return View::loading;
    if (m_state->error())
        return View::error;
    return View::content;
}

void TagDetailScreen::refreshPage()
{
    const View v = view();
    StateView::Params params;
    params.loading = v == View::loading;
    params.error = m_state->error();
    params.offerRetry = true;
    m_pageState->setParams(params);
    // The cast gives both arms of the conditional a common QWidget pointer type.
    m_stack->setCurrentWidget(v == View::content ? static_cast<QWidget *>(m_scroll) : m_pageState);

    // With no tag yet, the header and facts keep their earlier contents.
    const std::optional<Tag> &tag = m_state->tag();
    if (!tag)
        return;
    m_title->setText(tag->name);
    m_epc->setText(tag->epcid);
    // A tag with no state shows the no-value text and the colour stateColor gives for none.
    m_badge->setLabel(tag->state.value_or(texts::noValue), stateColor(tag->state));
    m_facts->setFacts(tagdetail::tagFacts(*tag));
}

// Does nothing if the editor was set empty or no tag is known yet. Only a future resolved with
// true reloads the tag, while an error or false leaves the page as it is.
void TagDetailScreen::edit()
{
    if (!m_editor || !m_state->tag())
        return;
    m_editor(this, *m_state->tag()).then(this, [this](const Result<bool> &saved) {
        if (saved.ok() && saved.value())
            m_state->load();
    });
}

// Reapplies the badge's current text with a freshly computed colour, and a page without a tag
// keeps its initial colour.
void TagDetailScreen::changeEvent(QEvent *event)
{
    // The state badge's colour may come from the palette.
    if (event->type() == QEvent::PaletteChange && m_state->tag())
        m_badge->setLabel(m_badge->label(), stateColor(m_state->tag()->state));
    QWidget::changeEvent(event);
}
