// The temperature log's card: chips, table and pagination over the page's state.
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "screens/tag_detail_state.h"
#include "screens/tag_detail_texts.h"
#include "screens/temperature_log.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/flow_layout.h"
#include "widgets/range_chip.h"
#include "widgets/vision_widgets.h"

namespace texts = TagDetailTexts;
using Aspect = TagDetailScreenState::Aspect;

namespace {

// Plain-text format keeps any text set later from being read as rich text.
QLabel *plainLabel(const QString &text, const QFont &font, Tone tone)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextTone(label, tone);
    return label;
}

// A compact 18 px page button in the body text colour; disabled, faint at 40 %.
class PageButton : public QAbstractButton
{
public:
    // The button shows only a glyph, so the name serves as both its accessible name and its
    // tooltip. The 26 px box leaves room around the 18 px glyph.
    PageButton(const QString &icon, const QString &name) : m_icon(icon)
    {
        setAccessibleName(name);
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const VisionColors &c = VisionColors::current();
        QColor ink = c.text;
        if (!isEnabled()) {
            ink = c.textFaint;
            // The faint colour keeps 40 % of its own alpha; for example, an opaque faint colour
            // ends at alpha 0.4.
            ink.setAlphaF(ink.alphaF() * 0.4f);
        }
        QPainter p(this);
        Glyphs::draw(p, QRectF(rect()), m_icon, ink, 18);
    }

private:
    QString m_icon;
};

} // namespace

// The labels and chips are created in the initializer list, the layout is assembled below, and the
// final refresh fills everything in from the state.
TemperatureLogCard::TemperatureLogCard(TagDetailScreenState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_count(plainLabel({}, appFont(12), Tone::textMuted)),
      m_stateView(new StateView), m_controls(new QWidget), m_local(new RangeChip(texts::local)),
      m_utc(new RangeChip(texts::utc)), m_table(new LogTable), m_pagination(new QWidget),
      m_showing(plainLabel({}, appFont(12), Tone::textMuted)),
      m_page(plainLabel({}, appFont(12, 600), Tone::text))
{
    auto *card = new VisionCard;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(14);
    column->addWidget(sectionTitle(texts::temperatureLog, m_count));
    column->addWidget(m_stateView);

    // Two groups that wrap when narrow: Time and Rows.
    auto *flow = new FlowLayout(16, 12, m_controls);
    // Builds one captioned group: a muted caption followed by its chips in a single row with no
    // margins.
    auto group = [](const QString &caption, const QList<RangeChip *> &chips) {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(plainLabel(caption, appFont(11, 600), Tone::textMuted));
        for (RangeChip *chip : chips)
            row->addWidget(chip);
        return box;
    };
    // Creates one chip per entry of logPageSizes, in the same order, so m_sizes[i] matches
    // logPageSizes[i]. refresh relies on that order when it marks the selected chip. A click
    // stores the size, which is -1 for All.
    for (int size : logPageSizes) {
        auto *chip = new RangeChip(logPageSizeLabel(size));
        connect(chip, &RangeChip::clicked, this, [this, size] { m_state.setLogPageSize(size); });
        m_sizes.append(chip);
    }
    flow->addWidget(group(texts::time, {m_local, m_utc}));
    flow->addWidget(group(texts::rows, m_sizes));
    // Height-for-width lets the card give the controls the taller height the flow layout needs
    // once the chips wrap on a narrow card.
    QSizePolicy flowPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    flowPolicy.setHeightForWidth(true);
    m_controls->setSizePolicy(flowPolicy);
    column->addWidget(m_controls);
    column->addWidget(m_table);

    auto *pages = new QHBoxLayout(m_pagination);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(4);
    pages->addWidget(m_showing, 1);
    const QStringList icons{QStringLiteral("first_page"), QStringLiteral("chevron_left"),
                            QStringLiteral("chevron_right"), QStringLiteral("last_page")};
    const QStringList names{QStringLiteral("First page"), QStringLiteral("Previous page"),
                            QStringLiteral("Next page"), QStringLiteral("Last page")};
    // The buttons are appended in the order first, previous, next, last. The page label is
    // inserted just before the next button, so the row reads: showing text, first, previous,
    // label, next, last.
    for (int i = 0; i < 4; ++i) {
        m_buttons.append(new PageButton(icons[i], names[i]));
        if (i == 2)
            pages->addWidget(m_page);
        pages->addWidget(m_buttons[i]);
    }
    column->addWidget(m_pagination);

    connect(m_local, &RangeChip::clicked, this, [this] { m_state.setUseUtc(false); });
    connect(m_utc, &RangeChip::clicked, this, [this] { m_state.setUseUtc(true); });
    connect(m_buttons[0], &QAbstractButton::clicked, this, [this] { m_state.setLogPage(0); });
    // Previous and next step from the page that logPage reports rather than from the raw stored
    // index. Per LogPage, that page is the stored index held to the pages there are.
    connect(m_buttons[1], &QAbstractButton::clicked, this, [this] {
        const int n = int(m_state.readings().size());
        m_state.setLogPage(logPage(n, m_state.logPageSize(), m_state.logPage()).page - 1);
    });
    connect(m_buttons[2], &QAbstractButton::clicked, this, [this] {
        const int n = int(m_state.readings().size());
        m_state.setLogPage(logPage(n, m_state.logPageSize(), m_state.logPage()).page + 1);
    });
    // Last stores pages - 1, the index of the final page.
    connect(m_buttons[3], &QAbstractButton::clicked, this, [this] {
        const int n = int(m_state.readings().size());
        m_state.setLogPage(logPage(n, m_state.logPageSize(), m_state.logPage()).pages - 1);
    });
    // Only the aspects that the log displays trigger a refresh; any other change is ignored.
    connect(&m_state, &TagDetailScreenState::changed, this,
            [this](TagDetailScreenState::Aspects aspects) {
                if (aspects & (Aspect::page | Aspect::readings | Aspect::chart | Aspect::log))
                    refresh();
            });
    // Fills the card from the current state, since no change signal may arrive before it is first
    // shown.
    refresh();
}

void TemperatureLogCard::refresh()
{
    const int n = int(m_state.readings().size());
    const bool loading = m_state.readingsLoading();
    // While loading, the count shows the loading text instead of a possibly stale number.
    m_count->setText(loading ? texts::loading : QString::number(n) + texts::entries);

    StateView::Params view;
    view.loading = loading;
    view.empty = n == 0;
    view.emptyText = texts::noReadings;
    m_stateView->setParams(view);
    // The state view is 80 px tall while loading and 60 px for the empty text.
    m_stateView->setFixedHeight(loading ? 80 : 60);
    // The table and its controls appear only once loading has finished and at least one reading
    // exists. Otherwise only the state view shows, and the early return leaves the chips and table
    // as they were.
    const bool table = !loading && n > 0;
    m_stateView->setVisible(!table);
    m_controls->setVisible(table);
    m_table->setVisible(table);
    m_pagination->setVisible(table);
    if (!table)
        return;

    m_local->setSelected(!m_state.useUtc());
    m_utc->setSelected(m_state.useUtc());
    // Marks the chip whose size equals the stored page size, using the index alignment set up in
    // the constructor.
    for (int i = 0; i < m_sizes.size(); ++i)
        m_sizes[i]->setSelected(logPageSizes[i] == m_state.logPageSize());

    const LogPage page = logPage(n, m_state.logPageSize(), m_state.logPage());
    const std::optional<Tag> &tag = m_state.tag();
    // The unit comes from the loaded tag; with no tag it is nullopt.
    m_table->setRows({m_state.readings(), page, tag ? tag->unit : std::nullopt,
                      m_state.thresholds(), m_state.useUtc()});
    m_showing->setText(logShowing(page, n));
    m_page->setText(logPageLabel(page));
    // On page 0, first and previous are disabled; on the last page, next and last are disabled.
    // With a single page all four are disabled.
    const bool back = page.page > 0;
    const bool forward = page.page < page.pages - 1;
    m_buttons[0]->setEnabled(back);
    m_buttons[1]->setEnabled(back);
    m_buttons[2]->setEnabled(forward);
    m_buttons[3]->setEnabled(forward);
}
