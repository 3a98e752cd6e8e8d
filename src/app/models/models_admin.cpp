/*
 * Reads user, organisation and demo-banner replies: each fromJson wraps its object in a
 * RecordReader over a file-local KeyTable and converts each member by the kind its field needs.
 */
#include "models/models_admin.h"

#include "models/record_reader.h"

namespace {

namespace user {
// Each enumerator is the position of its name in keys, so a new key must go in both at the same
// place.
enum Key { Id, Email, FullName, IsSuperuser, IsActive };
const KeyTable keys("UserPublic", {"id", "email", "full_name", "is_superuser", "is_active"});
} // namespace user

namespace org {
enum Key { Id, Name, Description, LogoUrl, DppHost };
const KeyTable keys("Organisation", {"id", "name", "description", "logo_url", "dpp_host"});
} // namespace org

namespace banner {
enum Key { Enabled, PurgeIntervalHours };
const KeyTable keys("DemoBanner", {"enabled", "purge_interval_hours"});
} // namespace banner

// An empty or all-blank text yields false.
bool hasVisibleCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

} // namespace

QString UserPublic::displayName() const
{
    // Example: a full name of "  " gives the e-mail; " Ann " is returned untrimmed.
    return fullName && hasVisibleCharacter(*fullName) ? *fullName : email;
}

UserPublic UserPublic::fromJson(const Json &object)
{
    using namespace user;
    const RecordReader r(object, keys);
    // A missing, null or non-boolean is_active still reads as active; only JSON false turns it
    // off.
    return UserPublic{
        r.text(Id),
        r.text(Email),
        r.optionalText(FullName),
        r.flag(IsSuperuser),
        r.flagUnlessFalse(IsActive),
    };
}

Organisation Organisation::fromJson(const Json &object)
{
    using namespace org;
    const RecordReader r(object, keys);
    return Organisation{
        r.text(Id),
        r.text(Name),
        r.optionalText(Description),
        r.optionalText(LogoUrl),
        r.optionalText(DppHost),
    };
}

DemoBanner DemoBanner::fromJson(const Json &object)
{
    using namespace banner;
    const RecordReader r(object, keys);
    // Only a number or null gets through to the integer conversion; any other type throws, as
    // failType never returns.
    if (r.present(PurgeIntervalHours) && !r.value(PurgeIntervalHours)->is_number())
        r.failType(PurgeIntervalHours, "a number");
    return DemoBanner{r.flag(Enabled), r.integer(PurgeIntervalHours)};
}
