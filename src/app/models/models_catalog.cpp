/*
 * Reads tag templates, categories and SKUs from JSON objects through a RecordReader; each fromJson
 * numbers its keys with a file-local enum and picks a conversion and fallback per field.
 */
#include "models/models_catalog.h"

#include "models/record_reader.h"

namespace {

namespace tmpl {
// The enumerators must keep the order of the names in tmpl::keys, since a key's number is its
// position there.
enum Key {
    Id,
    Name,
    TagType,
    MinThreshold,
    MaxThreshold,
    Unit,
    IsDefault,
    AutoDiscoveryNamePrefix,
    AlertOnHighTemperature,
    AlertOnLowTemperature,
    AlertOnLowBattery,
    AlertOnTamper
};
const KeyTable keys("TagTemplate",
                    {"id", "name", "tag_type", "min_threshold", "max_threshold", "unit",
                     "is_default", "auto_discovery_name_prefix", "alert_on_high_temperature",
                     "alert_on_low_temperature", "alert_on_low_battery", "alert_on_tamper"});
} // namespace tmpl

namespace category {
enum Key { Id, Name, IsDefault };
const KeyTable keys("TagCategory", {"id", "name", "is_default"});
} // namespace category

namespace sku {
enum Key { Id, Value, Label, IsDefault };
const KeyTable keys("TagSku", {"id", "value", "label", "is_default"});
} // namespace sku

} // namespace

TagTemplate TagTemplate::fromJson(const Json &object)
{
    using namespace tmpl;
    const RecordReader r(object, keys);
    // A missing or null name becomes "Template", while a missing id becomes the text "null"; the
    // four alert switches stay none rather than false when absent.
    return TagTemplate{
        r.text(Id),
        r.text(Name, QStringLiteral("Template")),
        r.optionalText(TagType),
        r.decimal(MinThreshold),
        r.decimal(MaxThreshold),
        r.optionalText(Unit),
        r.flag(IsDefault),
        r.optionalText(AutoDiscoveryNamePrefix),
        r.optionalFlag(AlertOnHighTemperature),
        r.optionalFlag(AlertOnLowTemperature),
        r.optionalFlag(AlertOnLowBattery),
        r.optionalFlag(AlertOnTamper),
    };
}

TagCategory TagCategory::fromJson(const Json &object)
{
    using namespace category;
    const RecordReader r(object, keys);
    // Unlike the template, a missing name here becomes an empty text.
    return TagCategory{r.text(Id), r.text(Name, QString()), r.flag(IsDefault)};
}

TagSku TagSku::fromJson(const Json &object)
{
    using namespace sku;
    const RecordReader r(object, keys);
    return TagSku{r.text(Id), r.text(Value, QString()), r.optionalText(Label), r.flag(IsDefault)};
}
