/*
 * Formats the reader page's texts and gives the list state its reader-specific parts. It loads the
 * first `kLimit` readers of the organisation, deletes a reader by its identifier alone, keys
 * records by that identifier, and adds the layout choice and select-all.
 */
#include "screens/readers_screen.h"

#include "models/time_text.h"
#include "state/app_state.h"

namespace readersTexts {

QString count(int readers)
{
    // For example, 3 gives "3 reader(s)".
    return QString::number(readers) + QLatin1Char(' ') + noun;
}

QString seen(const Reader &reader)
{
    if (!reader.mqttLastSeen)
        return neverSeen;
    return QStringLiteral("Seen ") + timeText::monthDayHm(*reader.mqttLastSeen);
}

} // namespace readersTexts

ReadersScreenState::ReadersScreenState(AppState &session, QObject *parent)
    : RecordListState<Reader>(
          session, Scope::organisation, texts(),
          {[](const ApiClient &api, const QString &org) {
               // Only the records are used; the count shows what arrived.
               return api.readers(org, kLimit).map([](const Paginated<Reader> &page) {
                   // The page's other data is dropped; only the records reach the list.
                   return page.data;
               });
           },
           [](const ApiClient &api, const QString &, const QString &id) {
               // The organisation argument is ignored, and the delete call takes only the
               // identifier.
               return api.deleteReader(id);
           },
           [](const Reader &reader) { return reader.id; }},
          parent)
{
    keepSelectionAcrossOrganisations();
}

ListTexts ReadersScreenState::texts()
{
    return {readersTexts::noun, readersTexts::noun, readersTexts::empty, readersTexts::newReader,
            readersTexts::deleteTitle};
}

void ReadersScreenState::setView(View view)
{
    // Setting the same view emits nothing, so `sync` doesn't run for no reason.
    if (view_ == view)
        return;
    view_ = view;
    Q_EMIT changed();
}

bool ReadersScreenState::allSelected() const
{
    if (records().isEmpty())
        return false;
    for (const Reader &reader : records())
        if (!isSelected(reader.id))
            return false;
    return true;
}

void ReadersScreenState::toggleSelectAll()
{
    QStringList ids;
    // When all are selected, the empty list clears the selection. Otherwise every identifier is
    // taken in record order; for example, 2 of 5 selected becomes all 5.
    if (!allSelected()) {
        for (const Reader &reader : records())
            ids << reader.id;
    }
    replaceSelection(ids);
}
