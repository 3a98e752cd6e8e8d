#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "models/models_tags.h"
#include "screens/tag_detail_state.h"
#include "widgets/info_grid.h"
#include "widgets/vision_widgets.h"

class QPushButton;
class QVBoxLayout;

// The texts of the tag detail page's facts and cards.
namespace tagdetail {
// `infoGrid(tag)`: the eight facts, in order.
QList<InfoFact> tagFacts(const Tag &tag);
// "Triggered Jan 5 14:03 · resolved Jan 6 09:00", or "—" with none of the three times.
QString alertSubtitle(const TagAlert &alert);
// "Value 8.5 · threshold 8.0"; none when the alert has neither value.
std::optional<QString> alertValues(const TagAlert &alert);
// `location(tag)`: the non-blank parts joined with " · ", as stored.
std::optional<QString> tagLocation(const Tag &tag);
// The asset card's rows, each only where the tag has the value.
QList<InfoFact> assetRows(const Tag &tag);
// "0.00000, 5.25000"; none at 0, 0.
std::optional<QString> eventCoordinates(const TagEvent &event);
// "Jan 5 14:03" in local time.
QString shortTime(const QDateTime &time);
} // namespace tagdetail

// A 1-px line in the palette's separator colour between the rows of a card.
class RowSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit RowSeparator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// `alertsCard`: the tag's alerts, newest first, each resolved, acknowledged or with its
// Acknowledge button.
class AlertsCard : public VisionCard
{
    Q_OBJECT

public:
    explicit AlertsCard(TagDetailScreenState &state, QWidget *parent = nullptr);
    QString trailing() const;
    StateView *stateView() const { return m_stateView; }
    // The Acknowledge buttons by alert identifier, for the rows that offer one.
    QPushButton *acknowledgeButton(const QString &alertId) const;
    int rowCount() const { return m_rowCount; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    TagDetailScreenState &m_state;
    QLabel *m_trailing;
    StateView *m_stateView;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    int m_rowCount = 0;
};

// `assetCard(tag)`: the asset details recorded for the tag, with "Edit".
class AssetCard : public VisionCard
{
    Q_OBJECT

public:
    explicit AssetCard(TagDetailScreenState &state, QWidget *parent = nullptr);
    QList<InfoFact> shownRows() const { return m_shown; }
    QPushButton *editButton() const { return m_edit; }

Q_SIGNALS:
    void editRequested();

private:
    void refresh();

    TagDetailScreenState &m_state;
    QPushButton *m_edit;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QList<InfoFact> m_shown;
};

// `eventsCard`: the tag's latest events in the server's order.
class EventsCard : public VisionCard
{
    Q_OBJECT

public:
    explicit EventsCard(TagDetailScreenState &state, QWidget *parent = nullptr);
    QString trailing() const;
    StateView *stateView() const { return m_stateView; }
    int rowCount() const { return m_rowCount; }

private:
    void refresh();

    TagDetailScreenState &m_state;
    QLabel *m_trailing;
    StateView *m_stateView;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    int m_rowCount = 0;
};
