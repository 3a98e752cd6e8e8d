/*
 * Builds the right-hand column of the tag map and redraws it from TagMapScreenState. The
 * constructor wires the reset button, the search field and the list's two signals to the state, or
 * re-emits them, then calls refresh() once so the widgets start in step. refresh() copies the
 * query, the reset button's visibility, the count, the scope badge and the listed rows from the
 * state. It gives the model one timestamp per redraw and switches the stacked body between the
 * list and the "No tags" label.
 */
#include "screens/located_tags_panel.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "screens/located_tags_list.h"
#include "screens/tag_map_screen.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"

namespace {

constexpr int kPadding = 16;
constexpr int kSectionGap = 12;

// Plain text format stops a tag name or count that looks like markup from being rendered as rich
// text.
QLabel *plainLabel(const QString &text, const QFont &font, Tone tone)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextTone(label, tone);
    return label;
}

} // namespace

// Members are initialised in their header order, and m_model is declared before m_list, so the
// view receives a built model; swapping those declarations would hand it an uninitialised pointer.
LocatedTagsPanel::LocatedTagsPanel(TagMapScreenState &state, QWidget *parent)
    : VisionCard(nullptr, parent), m_state(state), m_search(new QLineEdit),
      m_reset(new QPushButton), m_count(plainLabel({}, appFont(12), Tone::textMuted)),
      m_badge(new StatusBadge(tagMapTexts::all, AppColors::accent)),
      m_model(new LocatedTagsModel(this)), m_list(new LocatedTagsView(m_model)),
      m_noTags(plainLabel(tagMapTexts::noTags, appFont(13), Tone::textFaint)),
      m_body(new QStackedWidget)
{
    setFixedWidth(kWidth);
    setPadding(kPadding);
    QVBoxLayout *column = contentLayout();
    column->setSpacing(kSectionGap);

    // Header: the title, and "Reset filter" while a cluster or a search narrows the list.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(plainLabel(tagMapTexts::locatedTags, appFont(15, 700), Tone::textStrong), 1);
    m_reset->setText(tagMapTexts::resetFilter);
    m_reset->setIcon(Glyphs::icon(QStringLiteral("close"), Tone::accent));
    m_reset->setIconSize(QSize(15, 15));
    m_reset->setFont(appFont(12, 500));
    setButtonStyle(m_reset, ButtonVariant::text, Tone::accent);
    // Compact: the header line keeps the title's height.
    m_reset->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 6px; }"));
    // The panel does not refresh itself here; the emptied query reaches the field only when
    // refresh() next runs.
    connect(m_reset, &QPushButton::clicked, this, [this] { m_state.resetFilter(); });
    header->addWidget(m_reset);
    column->addLayout(header);

    // The search field: every change is the state's query.
    m_search->setPlaceholderText(tagMapTexts::searchHint);
    m_search->setFont(appFont(13));
    m_search->addAction(Glyphs::icon(QStringLiteral("search"), Tone::textMuted),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { padding: 7px 10px; }"
                                           "QLineEdit:focus { padding: 6px 9px; }"));
    // textChanged also fires on setText, which is why refresh() blocks the field's signals before
    // writing to it.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_state.setQuery(text); });
    column->addWidget(m_search);

    // Count line with the scope's badge.
    auto *countLine = new QHBoxLayout;
    countLine->setContentsMargins(0, 0, 0, 0);
    countLine->addWidget(m_count, 1);
    countLine->addWidget(m_badge);
    column->addLayout(countLine);

    // The rows, or "No tags".
    m_noTags->setAlignment(Qt::AlignCenter);
    // The list is added first, so it is the body's current page until refresh() chooses.
    m_body->addWidget(m_list);
    m_body->addWidget(m_noTags);
    column->addWidget(m_body, 1);

    // A row tap moves the map, while the details request is forwarded unchanged through the
    // panel's own signal.
    connect(m_list, &LocatedTagsView::rowTapped, this,
            [this](const MapTag &tag) { m_state.flyTo(tag); });
    connect(m_list, &LocatedTagsView::detailsRequested, this, &LocatedTagsPanel::detailsRequested);
    refresh();
}

void LocatedTagsPanel::refresh()
{
    // The field follows the state (a reset empties it) without echoing the change back.
    if (m_search->text() != m_state.query()) {
        // The blocker re-enables signals when it leaves scope, after the text is set.
        const QSignalBlocker block(m_search);
        m_search->setText(m_state.query());
    }
    m_reset->setVisible(m_state.showsResetFilter());

    const TagMapScreenState::Scope scope = m_state.scope();
    m_count->setText(m_state.countText());
    m_badge->setLabel(TagMapScreenState::scopeLabel(scope), TagMapScreenState::scopeColor(scope));

    const std::vector<int> &listed = m_state.listed();
    // setRows takes the vector by value, so the model keeps its own copy. One currentDateTime()
    // per refresh measures every row's "ago" from the same moment.
    m_model->setRows(m_state.located(), listed, QDateTime::currentDateTime());
    // The cast gives the conditional's two pointer types a common type.
    m_body->setCurrentWidget(listed.empty() ? static_cast<QWidget *>(m_noTags) : m_list);
}
