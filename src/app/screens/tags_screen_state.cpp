/*
 * Holds the tag list's texts, filtering, battery threshold and TagsScreenState. The state loads
 * one server page at a time for the current organisation, narrows it on screen by search and state
 * chip, and manages selection and deletion, emitting changed() after each mutation. Each load
 * takes a ticket, and only the latest one's response is applied. Deletions are tied to the
 * organisation whose tags are shown and are checked again after the user confirms, since the
 * organisation can change while a dialog is open. A finished deletion loads the page again.
 */
#include "screens/tags_screen_state.h"

#include <QLocale>

#include <algorithm>

#include "models/tag_text_match.h"
#include "state/app_state.h"
#include "state/error_words.h"
#include "state/pager.h"

namespace TagsTexts {

QString deleteQuestion(const QString &name)
{
    return QStringLiteral("Delete \"") + name +
           QStringLiteral("\"? It will be moved to the trash.");
}

QString bulkDeleteTitle(int count)
{
    return QStringLiteral("Delete %1 tag(s)").arg(count);
}

QString bulkDeleteQuestion(int count)
{
    return QStringLiteral("Delete the %1 selected tag(s)? They will be moved to the trash.")
        .arg(count);
}

QString pagerText(qint64 total, int page, int pages)
{
    // The page is zero-based: page 2 of 3 pages reads "Page 3 of 3".
    return QStringLiteral("%1 total · Page %2 of %3").arg(total).arg(page + 1).arg(pages);
}

QString volts(qint64 millivolts)
{
    // Millivolts to volts with two decimals: 3000 gives "3.00 V".
    return QString::number(double(millivolts) / 1000.0, 'f', 2) + QStringLiteral(" V");
}

QString lastSeen(const std::optional<QDateTime> &time)
{
    // A missing time shows the none dash.
    if (!time)
        return none;
    // The en_US forms of the skeletons "MMMd" and "Hm".
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = time->toLocalTime();
    return us.toString(local, QStringLiteral("MMM d")) + QLatin1Char(' ') +
           us.toString(local, QStringLiteral("HH:mm"));
}

} // namespace TagsTexts

QList<Tag> filterTags(const QList<Tag> &tags, const std::optional<QString> &stateFilter,
                      const QString &search)
{
    const QString query = search.toLower();
    QList<Tag> out;
    for (const Tag &tag : tags) {
        // With a filter set, a tag with a different state or no state at all is dropped; with no
        // filter, every state passes.
        if (stateFilter && tag.state != stateFilter)
            continue;
        // The query is lower-cased once outside the loop; an empty query lets every tag through.
        if (!query.isEmpty() && !tagTextMatches(tag.name, tag.epcid, query))
            continue;
        out.append(tag);
    }
    return out;
}

QStringList statesPresent(const QList<Tag> &tags)
{
    QStringList states;
    for (const Tag &tag : tags) {
        // Absent and empty states are skipped, and each state is added once, on its first
        // appearance.
        if (tag.state && !tag.state->isEmpty() && !states.contains(*tag.state))
            states.append(*tag.state);
    }
    // Plain character order: ALERT before ARMED before BAP_MODE.
    std::sort(states.begin(), states.end());
    return states;
}

bool batteryLow(qint64 millivolts)
{
    // 2799 mV gives 2.799 and counts as low; 2800 mV gives exactly the literal 2.8 and does not.
    return double(millivolts) / 1000.0 < 2.8;
}

TagsScreenState::TagsScreenState(AppState &session, QObject *parent)
    : QObject(parent), session_(session)
{
}

int TagsScreenState::pageCount() const
{
    return Pager::pageCount(total_);
}

bool TagsScreenState::hasPrevious() const
{
    return Pager::hasPrevious(page_);
}

bool TagsScreenState::hasNext() const
{
    return Pager::hasNext(page_, total_);
}

void TagsScreenState::didChangeDependencies()
{
    // Returns early unless watch_ reports a different organisation from the one last seen.
    if (!watch_.changed(currentOrganisationId(session_)))
        return;
    // The ticks name the previous organisation's tags (identifiers can repeat across
    // organisations); none may be deleted in another one.
    selectedIds_.clear();
    // The new organisation's pages have nothing to do with the old page number, so paging restarts
    // at 0.
    page_ = 0;
    load();
}

void TagsScreenState::load()
{
    // The ticket is taken before anything else, so any response still in flight from an earlier
    // load is ignored when it arrives.
    const quint64 ticket = loads_.start();
    const std::optional<QString> org = beginOrganisationLoad(session_, loading_, error_);
    // changed() is emitted before the request so the view shows what beginOrganisationLoad left in
    // loading_ and error_. Without an organisation, no request is sent.
    Q_EMIT changed();
    if (!org)
        return;

    session_.api()
        .tags(*org, Pager::kPageSize, Pager::skipOf(page_))
        .then(this, [this, ticket, org](const Result<Paginated<Tag>> &r) {
            // A response from a load that is no longer the latest is dropped entirely, including
            // loading_ and error_.
            if (!loads_.isLatest(ticket))
                return;
            loading_ = false;
            // On failure the previous tags_ and total_ stay and only the error is set.
            if (!r.ok()) {
                error_ = errorWords(ErrorWords::load, r.error());
                Q_EMIT changed();
                return;
            }
            tags_ = r.value().data;
            total_ = r.value().count;
            ++tagsRevision_;
            shownOrgId_ = org;
            // The selection is cut down to ids on the page just received, so moving to another
            // page drops ticks from the previous one.
            selectedIds_.removeIf([this](const QString &id) {
                return std::none_of(tags_.cbegin(), tags_.cend(),
                                    [&id](const Tag &t) { return t.id == id; });
            });
            Q_EMIT changed();
        });
}

void TagsScreenState::setSearch(const QString &text)
{
    // An unchanged text returns without changed(), so sync's write-back doesn't cause another
    // round.
    if (text == search_)
        return;
    search_ = text;
    Q_EMIT changed();
}

void TagsScreenState::chooseState(const std::optional<QString> &state)
{
    // Choosing the chip already active returns without changed(), just as for the search.
    if (state == stateFilter_)
        return;
    stateFilter_ = state;
    Q_EMIT changed();
}

void TagsScreenState::startSelecting()
{
    // Emits even when select mode is already on; the selection is left as it is.
    selectMode_ = true;
    Q_EMIT changed();
}

void TagsScreenState::cancelSelecting()
{
    // Refused while a bulk deletion runs, so the selection isn't cleared under a request in
    // flight.
    if (bulkDeleting_)
        return;
    selectMode_ = false;
    selectedIds_.clear();
    Q_EMIT changed();
}

void TagsScreenState::toggleSelect(const QString &id)
{
    // removeOne reports whether the id was there. If it was not, the id is appended, keeping the
    // order of picking.
    if (!selectedIds_.removeOne(id))
        selectedIds_.append(id);
    Q_EMIT changed();
}

void TagsScreenState::nextPage()
{
    // Only page_ changes here; the following load replaces tags_ and total_ once the response
    // lands.
    page_ = Pager::nextPage(page_);
    load();
}

void TagsScreenState::previousPage()
{
    // Only page_ changes here too; the following load fetches the page that Pager computed.
    page_ = Pager::previousPage(page_);
    load();
}

std::optional<QString> TagsScreenState::deletableOrg() const
{
    // Deletions address the organisation whose tags are on screen, and only while it is still
    // the current one: a selection never reaches into another organisation's tags.
    const std::optional<QString> current = currentOrganisationId(session_);
    // Until the first load lands, shownOrgId_ is empty, so nothing is deletable. After a switch,
    // nothing is deletable until the new organisation's page arrives.
    if (!current || current != shownOrgId_)
        return std::nullopt;
    return current;
}

void TagsScreenState::deleteTag(const Tag &tag)
{
    // Does nothing without a deletable organisation or a confirm callback. The id is copied out of
    // the tag for the callback.
    const std::optional<QString> org = deletableOrg();
    if (!org || !confirm_)
        return;
    const QString id = tag.id;
    QPointer<TagsScreenState> self(this);
    confirm_(TagsTexts::deleteTitle, TagsTexts::deleteQuestion(tag.name), [self, org, id] {
        // The QPointer covers the state being destroyed while the dialog is open. The organisation
        // is checked again after the yes, since it may have changed in the meantime.
        if (!self || self->deletableOrg() != org)
            return;
        // Success reloads the page to drop the deleted tag; failure only emits a message and
        // leaves the list as it is.
        self->session_.api().deleteTag(*org, id).then(self, [self](const Result<void> &r) {
            if (r.ok())
                self->load();
            else
                Q_EMIT self->message(errorWords(ErrorWords::action, r.error()));
        });
    });
}

void TagsScreenState::bulkDelete()
{
    const std::optional<QString> org = deletableOrg();
    // Also refuses while a bulk deletion is running, so two deletions are never started from the
    // same screen.
    if (selectedIds_.isEmpty() || !org || bulkDeleting_ || !confirm_)
        return;
    // The identifiers as they are now, in the order they were picked.
    const QStringList ids = selectedIds_;
    const int count = int(ids.size());
    QPointer<TagsScreenState> self(this);
    confirm_(TagsTexts::bulkDeleteTitle(count), TagsTexts::bulkDeleteQuestion(count),
             [self, org, ids] {
                 if (self)
                     self->sendBulkDelete(*org, ids);
             });
}

void TagsScreenState::sendBulkDelete(const QString &org, const QStringList &ids)
{
    // A second confirmation while the first deletion runs, or an organisation switch while the
    // question was open: nothing is sent.
    if (bulkDeleting_ || deletableOrg() != org)
        return;
    // The flag is set and announced before the request, so the toolbar reflects the running
    // deletion and cancelSelecting refuses meanwhile.
    bulkDeleting_ = true;
    Q_EMIT changed();
    session_.api().bulkDeleteTags(org, ids).then(this, [this](const Result<void> &r) {
        // Whatever the outcome, the flag is cleared, changed() is emitted and the page reloads.
        // Only success ends select mode; on failure the selection stays for another try.
        bulkDeleting_ = false;
        if (r.ok()) {
            selectMode_ = false;
            selectedIds_.clear();
        } else {
            Q_EMIT message(errorWords(ErrorWords::action, r.error()));
        }
        Q_EMIT changed();
        load();
    });
}
