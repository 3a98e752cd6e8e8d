#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "api/api_client.h"
#include "api/future.h"
#include "state/screen_steps.h"

class AppState;

// The texts of one record list. Nouns carry their plural mark as the screen spells it.
struct ListTexts
{
    QString noun;     // "SKU(s)": toolbar count, bulk title, bulk failure
    QString longNoun; // "DPP record(s)": the bulk question
    QString emptyText;
    std::optional<QString> newButton; // "New SKU"; none: no button
    QString singleDeleteTitle;        // "Delete SKU"
};

// The state of a record list screen, without its records (RecordListState adds them): the
// loading flag, the error, select mode with the ordered selection, the deleting flag, and the
// last organisation seen. Organisation lists load at their first display and again whenever
// the session's current organisation changes; lists of no organisation load once, then on
// "Retry", after deletions and saved forms. Only the latest started load applies its result.
class ListScreenState : public QObject
{
    Q_OBJECT

public:
    enum class Scope { organisation, global };

    // `session` must outlive the state.
    ListScreenState(AppState &session, Scope scope, ListTexts texts, QObject *parent = nullptr);

    // The first display.
    void start();
    void load();

    Scope scope() const { return scope_; }
    const ListTexts &texts() const { return texts_; }
    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    bool selectMode() const { return selectMode_; }
    // In the order the user ticked them.
    const QStringList &selectedIds() const { return selected_; }
    bool isSelected(const QString &id) const { return selected_.contains(id); }
    bool deleting() const { return deleting_; }
    const std::optional<QString> &lastOrgId() const { return watch_.lastSeen(); }

    virtual int recordCount() const = 0;
    virtual QString recordId(int index) const = 0;

    void toggleSelect(const QString &id);
    void enterSelectMode();
    // "Cancel": select mode off, selection emptied.
    void leaveSelectMode();

    // The organisation a deletion acts in, read when the user asks: the current one for
    // organisation lists (none without one: nothing is deleted), empty for the others.
    std::optional<QString> deletionScope() const;
    // The confirmed single deletion: reloads on success, reports a failure in action words.
    void deleteRecord(const QString &org, const QString &id);
    // The confirmed deletion of `ids`, one request at a time; one summary message for the
    // failures; select mode ends and the list reloads whatever the outcome.
    void bulkDelete(const QString &org, const QStringList &ids);

Q_SIGNALS:
    void changed();
    // A transient message for the window's bar.
    void message(const QString &text);

protected:
    // Starts the list call; the reply goes to applyLoad with the same ticket.
    virtual void request(const ApiClient &api, const QString &org, quint64 ticket) = 0;
    virtual DeleteCall deleteCall() const = 0;

    // For request(): false when a later load has started since this one.
    bool isLatestLoad(quint64 ticket) const { return loads_.isLatest(ticket); }
    // The records were stored: loading ends, ticks on records that are gone are dropped.
    void finishLoad();
    void failLoad(const std::exception_ptr &failure);

    AppState &session() const { return session_; }
    // For lists whose records are deleted by an identifier that no organisation qualifies:
    // an organisation switch keeps the ticks on records the new organisation lists too.
    void keepSelectionAcrossOrganisations() { keepSelection_ = true; }
    // Sets the whole selection at once, in the order given.
    void replaceSelection(const QStringList &ids);

private:
    void checkOrganisation();

    AppState &session_;
    Scope scope_;
    ListTexts texts_;
    OrganisationWatch watch_;
    LatestLoad loads_;
    bool started_ = false;
    bool loading_ = true;
    std::optional<QString> error_;
    bool selectMode_ = false;
    QStringList selected_;
    bool deleting_ = false;
    bool keepSelection_ = false;
};

// A record list of one record type. `Calls` holds the instance's list call, delete call and
// the identifier of a record.
template<class R> class RecordListState : public ListScreenState
{
public:
    struct Calls
    {
        std::function<Future<QList<R>>(const ApiClient &api, const QString &org)> list;
        DeleteCall remove;
        std::function<QString(const R &)> id;
    };

    RecordListState(AppState &session, Scope scope, ListTexts texts, Calls calls,
                    QObject *parent = nullptr)
        : ListScreenState(session, scope, std::move(texts), parent), calls_(std::move(calls))
    {
    }

    // In the order of the last successful reply.
    const QList<R> &records() const { return records_; }
    int recordCount() const override { return int(records_.size()); }
    QString recordId(int index) const override { return calls_.id(records_.at(index)); }

protected:
    void request(const ApiClient &api, const QString &org, quint64 ticket) override
    {
        calls_.list(api, org).then(this, [this, ticket](const Result<QList<R>> &r) {
            if (!isLatestLoad(ticket))
                return;
            if (!r.ok()) {
                failLoad(r.error());
                return;
            }
            records_ = r.value();
            finishLoad();
        });
    }
    DeleteCall deleteCall() const override { return calls_.remove; }

private:
    Calls calls_;
    QList<R> records_;
};
