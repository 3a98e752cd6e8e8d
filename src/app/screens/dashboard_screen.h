#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "widgets/vision_widgets.h"

class AppState;
class DashboardScreenState;
class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class Spinner;
struct PageContext;
struct RecentActivity;

// The four figures of the home screen: 4 columns from 900 points of width, else 2, cards of
// equal width 16 points apart across and down.
class StatGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWideFrom = 900;
    static constexpr int kGap = 16;

    struct Figure
    {
        QString label;
        QString value;
        QString caption;
        QString icon;
    };

    explicit StatGrid(QWidget *parent = nullptr);

    static int columnsFor(int width) { return width >= kWideFrom ? 4 : 2; }
    void setFigures(const QList<Figure> &figures);
    const QList<StatCard *> &cards() const { return cards_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int columns);

    QGridLayout *grid_;
    QList<StatCard *> cards_;
    int columns_ = 0;
};

// The home page: a greeting, the current organisation's figures and its latest detections.
// It loads at its first display and again whenever the current organisation changes.
class DashboardScreen : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardScreen(const PageContext &context, QWidget *parent = nullptr);

    DashboardScreenState *state() const { return state_; }

    // The parts, for layouts and checks.
    QLabel *greetingView() const { return greeting_; }
    QLabel *subtitleView() const { return subtitle_; }
    const StateView *errorView() const { return error_; }
    StatGrid *statGrid() const { return grid_; }
    VisionCard *recentActivityCard() const { return activity_; }
    // The lines of the recent-activity card as shown: a spinner, the empty text or the rows.
    QWidget *activityBody() const { return activityBody_; }
    QToolButton *refreshButton() const { return refresh_; }

private:
    void build();
    void sync();
    QList<StatGrid::Figure> figures() const;
    void fillActivity();
    static QWidget *activityRow(const RecentActivity &row);

    AppState &session_;
    DashboardScreenState *state_;
    QLabel *greeting_;
    QLabel *subtitle_;
    QToolButton *refresh_;
    Spinner *refreshing_;
    QWidget *errorBox_;
    StateView *error_;
    QWidget *overview_;
    StatGrid *grid_;
    VisionCard *activity_;
    QWidget *activityBody_ = nullptr;
};
