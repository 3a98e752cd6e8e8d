#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "models/models_tags.h"
#include "state/screen_steps.h"

class AppState;

// The system's texts of the tag list.
namespace TagsTexts {
inline const QString searchHint = QStringLiteral("Search tags by name or EPC…");
inline const QString newTag = QStringLiteral("New tag");
inline const QString noTags = QStringLiteral("No tags");
inline const QString all = QStringLiteral("All");
inline const QString none = QStringLiteral("—");
inline const QString deleteTitle = QStringLiteral("Delete tag");
inline const QString nameCaption = QStringLiteral("NAME / EPC");
inline const QString stateCaption = QStringLiteral("STATE");
inline const QString batteryCaption = QStringLiteral("BATTERY");
inline const QString readingsCaption = QStringLiteral("READINGS");
inline const QString lastSeenCaption = QStringLiteral("LAST SEEN");
// Delete "Cold room 3"? It will be moved to the trash.
QString deleteQuestion(const QString &name);
// Delete 3 tag(s)
QString bulkDeleteTitle(int count);
// Delete the 3 selected tag(s)? They will be moved to the trash.
QString bulkDeleteQuestion(int count);
// 120 total · Page 3 of 3
QString pagerText(qint64 total, int page, int pages);
// 2.80 V
QString volts(qint64 millivolts);
// Mar 5 14:07, in local time
QString lastSeen(const std::optional<QDateTime> &time);
} // namespace TagsTexts

// The records of a page that pass the state chip and the search: a state compared exactly, then
// the text match on the query lower-cased as typed (blanks kept). Page order is kept.
QList<Tag> filterTags(const QList<Tag> &tags, const std::optional<QString> &stateFilter,
                      const QString &search);
// The distinct non-empty states of the page in plain character order: the chip row.
QStringList statesPresent(const QList<Tag> &tags);
// Below 2.8 V a tag's battery counts as low; the exact quotient decides, not the shown text.
bool batteryLow(qint64 millivolts);

// The state of the tag list: one page of the current organisation's tags, the search and
// state chip that narrow it on screen, and the selection with its bulk deletion. Holds no
// widgets; the screen redraws from it after every changed().
class TagsScreenState : public QObject
{
    Q_OBJECT

public:
    // Asks the user a question and runs the callback only on a yes. The screen shows the
    // confirmation dialog; tests answer directly.
    using Confirm = std::function<void(const QString &title, const QString &question,
                                       std::function<void()> onConfirmed)>;

    explicit TagsScreenState(AppState &session, QObject *parent = nullptr);

    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    const QList<Tag> &tags() const { return tags_; }
    qint64 total() const { return total_; }
    int page() const { return page_; }
    const QString &search() const { return search_; }
    const std::optional<QString> &stateFilter() const { return stateFilter_; }
    const std::optional<QString> &lastOrgId() const { return watch_.lastSeen(); }
    bool selectMode() const { return selectMode_; }
    // In the order the user picked them.
    const QStringList &selectedIds() const { return selectedIds_; }
    bool isSelected(const QString &id) const { return selectedIds_.contains(id); }
    bool bulkDeleting() const { return bulkDeleting_; }
    // Counts the pages received: a view tells a new page from a redraw of the same one.
    quint64 tagsRevision() const { return tagsRevision_; }

    QList<Tag> filtered() const { return filterTags(tags_, stateFilter_, search_); }
    QStringList statesPresent() const { return ::statesPresent(tags_); }
    int pageCount() const;
    bool hasPrevious() const;
    bool hasNext() const;

    // The organisation watch: loads at the first call and whenever the current organisation
    // differs from the one last seen, each time from page 0.
    void didChangeDependencies();
    void load();

    void setSearch(const QString &text);
    void chooseState(const std::optional<QString> &state);
    void startSelecting();
    void cancelSelecting();
    void toggleSelect(const QString &id);
    void nextPage();
    void previousPage();

    // Confirm, then delete: one tag, or the whole selection in one request.
    void deleteTag(const Tag &tag);
    void bulkDelete();

Q_SIGNALS:
    void changed();
    // A transient message for the window's bar.
    void message(const QString &text);

private:
    std::optional<QString> deletableOrg() const;
    void sendBulkDelete(const QString &org, const QStringList &ids);

    AppState &session_;
    Confirm confirm_;

    bool loading_ = true;
    std::optional<QString> error_;
    QList<Tag> tags_;
    qint64 total_ = 0;
    int page_ = 0;
    QString search_;
    std::optional<QString> stateFilter_;
    bool selectMode_ = false;
    QStringList selectedIds_;
    bool bulkDeleting_ = false;

    quint64 tagsRevision_ = 0;
    OrganisationWatch watch_;
    // Loads overlap (pager clicks, "Retry", a switch): only the latest started one lands.
    LatestLoad loads_;
    // The organisation whose tags `tags_` holds: deletions address it, never another one.
    std::optional<QString> shownOrgId_;
};
