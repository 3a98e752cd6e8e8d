/*
 * Builds the application's route table from small helpers that turn a page maker into a Route.
 * fullWindow and page ignore the navigation state and differ only in inShell. detailPage passes
 * the path's id and a typed extra, while pending and pendingDetail build PendingPage placeholders.
 * The builders capture context by reference and read it only when a page is built.
 */
#include "main/routes.h"

#include "main/pending_page.h"
#include "models/models.h"
#include "screens/dashboard_screen.h"
#include "screens/events_screen.h"
#include "screens/login_screen.h"
#include "screens/reader_detail_screen.h"
#include "screens/readers_screen.h"
#include "screens/settings_screen.h"
#include "screens/splash_screen.h"
#include "screens/tag_detail_screen.h"
#include "screens/tag_map_screen.h"
#include "screens/tags_screen.h"

namespace {

using MakePage = std::function<QWidget *()>;
template<class Record>
using MakeDetailPage = std::function<QWidget *(const QString &id, std::optional<Record> record)>;

Route fullWindow(const char *pattern, MakePage make)
{
    // The maker runs on each build, so every navigation gets a fresh page.
    return {QString::fromLatin1(pattern), [make](const NavigationState &) { return make(); },
            false};
}

Route page(const char *pattern, MakePage make)
{
    return {QString::fromLatin1(pattern), [make](const NavigationState &) { return make(); }, true};
}

// The path's `id` as it stands, and the extra only when it is exactly a Record. (Not named
// `detail`: the screens' headers bring in a namespace of that name.)
template<class Record> Route detailPage(const char *pattern, MakeDetailPage<Record> make)
{
    return {QString::fromLatin1(pattern),
            [make](const NavigationState &state) {
                // For "/tags/42" with a Tag as extra this calls make("42", tag); an extra of any
                // other type gives none.
                return make(state.params.value(QStringLiteral("id")), state.extraAs<Record>());
            },
            true};
}

Route pending(const char *pattern)
{
    // Every caller passes a string literal, so the captured pointer outlives the table.
    return page(pattern, [pattern] { return new PendingPage(QString::fromLatin1(pattern)); });
}

template<class Record> Route pendingDetail(const char *pattern)
{
    return detailPage<Record>(pattern, [pattern](const QString &id, std::optional<Record> record) {
        // The placeholder gets the id and only whether a record came along, not the record itself.
        return new PendingPage(QString::fromLatin1(pattern), id, record.has_value());
    });
}

} // namespace

QList<Route> appRoutes(const PageContext &context)
{
    // The router tries these in this order and takes the first whole-path match, so "/" matches
    // only "/" itself: split, it gives two empty segments, while "/readers" gives an empty one and
    // "readers". Patterns with different segment counts never compete, so "/admin/users" and
    // "/admin/users/:id/permissions" cannot shadow each other.
    return {
        fullWindow("/splash", [] { return new SplashScreen; }),
        fullWindow("/login", [&context] { return new LoginScreen(*context.state); }),

        page("/", [&context] { return new DashboardScreen(context); }),
        page("/readers", [&context] { return new ReadersScreen(*context.state, context.router); }),
        detailPage<Reader>("/readers/:id",
                           [&context](const QString &id, std::optional<Reader> reader) {
                               // The reader record is moved into the screen; it is absent when the
                               // navigation carried no Reader.
                               return new ReaderDetailScreen(*context.state, context.router, id,
                                                             std::move(reader));
                           }),
        page("/tags", [&context] { return new TagsScreen(*context.state, *context.router); }),
        detailPage<Tag>("/tags/:id",
                        [&context](const QString &id, std::optional<Tag> tag) {
                            return new TagDetailScreen(*context.state, context.router, id,
                                                       std::move(tag));
                        }),
        pending("/catalog"),
        pending("/catalog/templates"),
        pending("/catalog/categories"),
        pending("/catalog/skus"),
        pending("/catalog/types"),
        pending("/catalog/states"),
        pending("/admin"),
        pending("/admin/system-administration"),
        pending("/admin/branding"),
        pending("/admin/backup"),
        pending("/admin/organisations"),
        pending("/admin/users"),
        pending("/admin/api-tokens"),
        pending("/admin/debug"),
        pending("/admin/data-browser"),
        pending("/admin/api-explorer"),
        pending("/admin/demo"),
        pending("/admin/ip-bans"),
        pending("/admin/2sv"),
        pending("/admin/audit"),
        pending("/admin/system"),
        pending("/admin/dpp"),
        pending("/admin/dpp/manufacturers"),
        pending("/admin/dpp/representatives"),
        pending("/admin/dpp/records"),
        pending("/admin/dpp/templates"),
        pending("/admin/dpp/bindings"),
        pendingDetail<UserPublic>("/admin/users/:id/permissions"),
        page("/tag-map", [&context] { return new TagMapScreen(*context.state, *context.router); }),
        page("/events", [&context] { return new EventsScreen(*context.state); }),
        page("/settings", [&context] { return new SettingsScreen(context); }),
    };
}
