/*
 * Computes the paging, status, texts and colours of a tag's temperature log. LogTable paints one
 * page of readings as a four-column table from them. setRows stores the page description and
 * readings, fixes the widget's height to the header plus the page's rows, and asks for a repaint.
 * paintEvent draws only the header and the rows that cross the exposed rectangle, taking each
 * row's texts from rowTexts and the status dot colour from the same thresholds.
 */
#include "screens/temperature_log.h"

#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

#include "screens/tag_detail_texts.h"
#include "theme/app_theme.h"

namespace texts = TagDetailTexts;

LogPage logPage(int n, int logPageSize, int storedPage)
{
    LogPage p;
    // A page size of -1 puts all readings on one page, with at least 1 row per page to avoid
    // dividing by zero. For example, n=45 with size 20 gives 3 pages; a stored page of 5 is
    // clamped to 2, with start 40 and end 45. With n=0 there is 1 page, and start and end are both
    // 0.
    p.rowsPerPage = logPageSize == -1 ? std::max(n, 1) : logPageSize;
    p.pages = std::max(1, (n + p.rowsPerPage - 1) / p.rowsPerPage);
    p.page = std::clamp(storedPage, 0, p.pages - 1);
    p.start = p.page * p.rowsPerPage;
    p.end = std::min(p.start + p.rowsPerPage, n);
    return p;
}

ReadingStatus readingStatus(double value, const Thresholds &t)
{
    // Above-high is tested first, so it wins whenever both tests would hold.
    if (t.over(value))
        return ReadingStatus::aboveHigh;
    if (t.under(value))
        return ReadingStatus::belowLow;
    return ReadingStatus::inRange;
}

QString statusText(ReadingStatus status)
{
    // inRange breaks out to the final return, which also serves any value the switch doesn't list.
    switch (status) {
    case ReadingStatus::aboveHigh:
        return texts::aboveHigh;
    case ReadingStatus::belowLow:
        return texts::belowLow;
    case ReadingStatus::inRange:
        break;
    }
    return texts::inRange;
}

QColor statusColor(ReadingStatus status)
{
    switch (status) {
    case ReadingStatus::aboveHigh:
        return AppColors::red;
    case ReadingStatus::belowLow:
        return AppColors::violet;
    case ReadingStatus::inRange:
        break;
    }
    return AppColors::success;
}

QString logTimestamp(const QDateTime &time, bool useUtc)
{
    static const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    // A fixed English (US) locale keeps the format the same across systems; the UTC suffix is
    // added only when showing UTC.
    const QString text = enUs.toString(inZone(time, useUtc), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return useUtc ? text + texts::utcSuffix : text;
}

QString logValue(double value, const std::optional<QString> &unit)
{
    // A missing unit leaves a trailing space: 21.5 with no unit gives "21.50 ".
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + unit.value_or(QString());
}

QString logShowing(const LogPage &page, int readingCount)
{
    // start is zero-based and end exclusive, so a page with start 40 and end 45 of 45 readings
    // reads "41–45" of 45.
    return texts::showing + QString::number(page.start + 1) + QStringLiteral("\u2013") +
           QString::number(page.end) + texts::of + QString::number(readingCount);
}

QString logPageLabel(const LogPage &page)
{
    return texts::page + QString::number(page.page + 1) + QStringLiteral(" / ") +
           QString::number(page.pages);
}

QString logPageSizeLabel(int size)
{
    // -1 is the all-readings size, labelled with the all text rather than a number.
    return size == -1 ? texts::all : QString::number(size);
}

// ---- LogTable ----

namespace {

constexpr int kHeaderHeight = 34;

// The x and width of the four columns in a table `width` wide: the number, then four, two and
// three shares of the rest.
std::array<QRectF, 4> columnsOf(qreal width, qreal top, qreal height)
{
    // The rest is clamped to 0 when the widget is narrower than the number column. A rest of 900
    // gives a share of 100, so the other columns are 400, 200 and 300 wide.
    const qreal rest = std::max<qreal>(0, width - LogTable::kNumberWidth);
    const qreal share = rest / 9;
    const qreal x1 = LogTable::kNumberWidth;
    const qreal x2 = x1 + 4 * share;
    const qreal x3 = x2 + 2 * share;
    return {QRectF(0, top, x1, height), QRectF(x1, top, 4 * share, height),
            QRectF(x2, top, 2 * share, height), QRectF(x3, top, 3 * share, height)};
}

} // namespace

LogTable::LogTable(QWidget *parent) : QWidget(parent)
{
    // The height isn't stretched by layouts; setRows fixes it to the page's rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LogTable::setRows(const Rows &rows)
{
    m_rows = rows;
    // The height is fixed to sizeHint, so the widget is exactly as tall as the header plus this
    // page's rows.
    setFixedHeight(sizeHint().height());
    update();
}

QStringList LogTable::rowTexts(int row) const
{
    const int n = int(m_rows.readings.size());
    // row counts from the top of the page. LogPage::readingIndex and number turn the absolute
    // position into the reading to show and the number printed for it.
    const int position = m_rows.page.start + row;
    const TagReading &r = m_rows.readings[LogPage::readingIndex(n, position)];
    return {QString::number(LogPage::number(n, position)), logTimestamp(r.timestamp, m_rows.useUtc),
            logValue(r.value, m_rows.unit), statusText(readingStatus(r.value, m_rows.thresholds))};
}

QSize LogTable::sizeHint() const
{
    // 400 is only the preferred width; the expanding policy lets the layout widen it.
    return {400, kHeaderHeight + rowCount() * kRowHeight};
}

void LogTable::paintEvent(QPaintEvent *event)
{
    const VisionColors &c = VisionColors::current();
    QPainter p(this);
    const qreal w = width();
    const QRect exposed = event->rect();
    const int flags = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);

    // The header is repainted only when the exposed rectangle reaches into it.
    if (exposed.top() < kHeaderHeight) {
        p.setFont(appFont(11, 600, 0.6));
        p.setPen(c.textMuted);
        const auto cols = columnsOf(w, 0, kHeaderHeight);
        const QString captions[] = {texts::columnNumber, texts::columnTimestamp, texts::columnValue,
                                    texts::columnStatus};
        for (int i = 0; i < 4; ++i)
            p.drawText(cols[size_t(i)], flags, captions[i]);
        p.fillRect(QRectF(0, kHeaderHeight - 1, w, 1), c.border);
    }

    // The exposed rectangle is turned into row indices. An exposure that starts in the header
    // gives a negative numerator, which max clamps to row 0, and last is capped at the final row.
    const int first = std::max(0, (exposed.top() - kHeaderHeight) / kRowHeight);
    const int last = std::min(rowCount() - 1, (exposed.bottom() - kHeaderHeight) / kRowHeight);
    const QFont numberFont = appFont(12);
    const QFont timeFont = appFont(13);
    const QFont valueFont = appFont(13, 600);
    const QFont statusFont = appFont(12);
    for (int row = first; row <= last; ++row) {
        const qreal top = kHeaderHeight + row * kRowHeight;
        // Every row but the first gets a separator on its top pixel; the header's own border
        // serves the first.
        if (row > 0)
            p.fillRect(QRectF(0, top, w, 1), c.separator);
        const QStringList t = rowTexts(row);
        const auto cols = columnsOf(w, top, kRowHeight);
        const int n = int(m_rows.readings.size());
        // The same index rowTexts used, so the dot colour matches the status text of this row.
        const double value =
            m_rows.readings[LogPage::readingIndex(n, m_rows.page.start + row)].value;
        const QColor status = statusColor(readingStatus(value, m_rows.thresholds));
        p.setFont(numberFont);
        p.setPen(c.textFaint);
        p.drawText(cols[0], flags, t[0]);
        p.setFont(timeFont);
        p.setPen(c.text);
        p.drawText(cols[1].adjusted(0, 0, -8, 0), flags, t[1]);
        p.setFont(valueFont);
        p.drawText(cols[2].adjusted(0, 0, -8, 0), flags, t[2]);
        // Antialiasing is on only for the dot and off again before the text.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(status);
        // A radius-4 dot centred 4 pixels into the status column; the text starts 16 pixels in,
        // clear of it.
        p.drawEllipse(QPointF(cols[3].left() + 4, cols[3].center().y()), 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(statusFont);
        p.setPen(status);
        p.drawText(cols[3].adjusted(16, 0, 0, 0), flags, t[3]);
    }
}
