#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "screens/tag_readings_chart.h"

// The rows-per-page choices of the temperature log; -1 is "All".
inline const QList<int> logPageSizes{100, 200, 500, 1000, 2000, 3000, -1};

// Which rows of the log a page shows, the newest reading first.
struct LogPage
{
    int rowsPerPage = 1;
    int pages = 1;
    int page = 0;  // the page shown: the stored index held to the pages there are
    int start = 0; // first position shown, counted from the newest reading
    int end = 0;   // one past the last

    // The reading shown at a position, as an index of the oldest-first list, and its number.
    static int readingIndex(int readingCount, int position) { return readingCount - 1 - position; }
    static int number(int readingCount, int position) { return readingCount - position; }
};
LogPage logPage(int readingCount, int logPageSize, int storedPage);

enum class ReadingStatus { inRange, aboveHigh, belowLow };
ReadingStatus readingStatus(double value, const Thresholds &thresholds);
QString statusText(ReadingStatus status);
QColor statusColor(ReadingStatus status);

// "2025-01-05 14:03:07", in UTC followed by " UTC".
QString logTimestamp(const QDateTime &time, bool useUtc);
// "8.50 °C"; "8.50 " without a unit.
QString logValue(double value, const std::optional<QString> &unit);
// "Showing 1–100 of 250"
QString logShowing(const LogPage &page, int readingCount);
// "Page 1 / 3"
QString logPageLabel(const LogPage &page);
// "100", …, "All"
QString logPageSizeLabel(int size);

// The rows of one page of the log, painted rather than built from widgets, so that a page of
// every loaded reading stays cheap; only the rows inside the exposed area are drawn.
class LogTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 40;
    static constexpr int kNumberWidth = 56;

    explicit LogTable(QWidget *parent = nullptr);

    struct Rows
    {
        QList<TagReading> readings; // oldest first
        LogPage page;
        std::optional<QString> unit;
        Thresholds thresholds;
        bool useUtc = false;
    };
    void setRows(const Rows &rows);
    int rowCount() const { return m_rows.page.end - m_rows.page.start; }
    // The texts of a shown row: number, time, value, status.
    QStringList rowTexts(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Rows m_rows;
};

class FlowLayout;
class QLabel;
class QAbstractButton;
class RangeChip;
class StateView;
class TagDetailScreenState;

// `readingsLogCard`: the loaded readings newest first, a page at a time, with the Local/UTC
// and rows-per-page chips and the pagination line.
class TemperatureLogCard : public QWidget
{
    Q_OBJECT

public:
    explicit TemperatureLogCard(TagDetailScreenState &state, QWidget *parent = nullptr);

    // The parts, for checks.
    QLabel *countLabel() const { return m_count; }
    StateView *stateView() const { return m_stateView; }
    QWidget *controls() const { return m_controls; }
    LogTable *table() const { return m_table; }
    RangeChip *localChip() const { return m_local; }
    RangeChip *utcChip() const { return m_utc; }
    const QList<RangeChip *> &sizeChips() const { return m_sizes; }
    QLabel *showingLabel() const { return m_showing; }
    QLabel *pageLabel() const { return m_page; }
    // First, previous, next, last.
    const QList<QAbstractButton *> &pageButtons() const { return m_buttons; }

private:
    void refresh();

    TagDetailScreenState &m_state;
    QLabel *m_count;
    StateView *m_stateView;
    QWidget *m_controls;
    RangeChip *m_local;
    RangeChip *m_utc;
    QList<RangeChip *> m_sizes;
    LogTable *m_table;
    QWidget *m_pagination;
    QLabel *m_showing;
    QLabel *m_page;
    QList<QAbstractButton *> m_buttons;
};
