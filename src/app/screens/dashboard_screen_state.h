#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "models/models_tags.h"
#include "state/screen_steps.h"

class AppState;
struct Organisation;
struct UserPublic;

// The system's texts of the home screen.
namespace DashboardTexts {
inline const QString welcomeBack = QStringLiteral("Welcome back, ");
inline const QString overviewOf = QStringLiteral("Overview of ");
inline const QString selectOrganisation = QStringLiteral("Select an organisation to get started");
inline const QString noOrganisation = QStringLiteral("No organisation available for this account.");
inline const QString none = QStringLiteral("—");
inline const QString totalTags = QStringLiteral("Total Tags");
inline const QString registered = QStringLiteral("Registered");
inline const QString readers = QStringLiteral("Readers");
inline const QString configured = QStringLiteral("Configured");
inline const QString recentDetections = QStringLiteral("Recent Detections");
inline const QString last60Min = QStringLiteral("Last 60 min");
inline const QString organisation = QStringLiteral("Organisation");
inline const QString active = QStringLiteral("Active");
inline const QString recentActivity = QStringLiteral("Recent Activity");
inline const QString last60MinBadge = QStringLiteral("LAST 60 MIN");
inline const QString noDetections = QStringLiteral("No detections in the last hour");
inline const QString refresh = QStringLiteral("Refresh");

// "Welcome back, Ann"; the greeting alone without a user.
QString greeting(const std::optional<UserPublic> &user);
// "Overview of One", or the invitation to choose one.
QString subtitle(const Organisation *organisation);
// 21.46 as "21.5°".
QString reading(double value);
// 14:03:09 on the 24-hour clock; empty without a time.
QString clockTime(const std::optional<QDateTime> &time);
} // namespace DashboardTexts

// The state of the home screen: the current organisation's tag and reader totals and its most
// recent detections. Holds no widgets; the screen redraws from it after every changed().
class DashboardScreenState : public QObject
{
    Q_OBJECT

public:
    // The server is asked for at most this many detections; more are not shown.
    static constexpr int kRecentLimit = 10;

    explicit DashboardScreenState(AppState &session, QObject *parent = nullptr);

    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    qint64 tagTotal() const { return tagTotal_; }
    qint64 readerTotal() const { return readerTotal_; }
    const QList<RecentActivity> &recent() const { return recent_; }
    const std::optional<QString> &lastOrgId() const { return watch_.lastSeen(); }

    // The organisation watch: loads at the first call and whenever the current organisation
    // differs from the one last seen.
    void didChangeDependencies();
    // Tags, then readers, then recent detections, each awaited before the next. Only the load
    // started last may change the state: a quick switch must not show the first organisation's
    // figures under the second's name.
    void load();

Q_SIGNALS:
    void changed();

private:
    void loadReaders(quint64 ticket, const QString &org, qint64 tags);
    void loadRecent(quint64 ticket, const QString &org, qint64 tags, qint64 readers);
    void fail(const std::exception_ptr &failure);

    AppState &session_;
    OrganisationWatch watch_;
    LatestLoad loads_;

    bool loading_ = true;
    std::optional<QString> error_;
    qint64 tagTotal_ = 0;
    qint64 readerTotal_ = 0;
    QList<RecentActivity> recent_;
};
