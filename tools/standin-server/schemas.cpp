/*
 * Builds the field lists for each record type the server stores. Small helper constructors fill in
 * a Field's kind, required flag, length or numeric bounds, and choice list. Each public accessor
 * returns a function-local static Schema that is built once on first use and then shared by every
 * caller. Choice lists are copied from the sample_pools globals, which must already be constructed
 * when an accessor first runs.
 */
#include "schemas.h"

#include "sample_pools.h"

namespace schemas {

namespace {
// The field accepts any kind and is marked not writable, so it describes a member that the server
// sets itself, such as parent_id or organisation_id.
Field readOnly(std::string key)
{
    Field f;
    f.key = std::move(key);
    f.kind = Kind::Any;
    f.writable = false;
    return f;
}
// The required flag chooses between Text and OptText, so the kind alone also records whether the
// value may be absent. Length defaults to 255 characters.
Field text(std::string key, bool required = false, int maxLength = 255)
{
    Field f;
    f.key = std::move(key);
    f.kind = required ? Kind::Text : Kind::OptText;
    f.required = required;
    f.maxLength = maxLength;
    return f;
}
// A choice goes through text(), so it keeps the 255-character default. Only a required choice
// becomes Kind::Text.
Field choice(std::string key, std::vector<std::string> choices, bool required = false)
{
    Field f = text(std::move(key), required);
    f.choices = std::move(choices);
    return f;
}
// Default bounds are plus or minus 1e12. Passing required switches the kind from OptNumber to
// Number.
Field number(std::string key, double min = -1e12, double max = 1e12, bool required = false)
{
    Field f;
    f.key = std::move(key);
    f.kind = required ? Kind::Number : Kind::OptNumber;
    f.required = required;
    f.min = min;
    f.max = max;
    return f;
}
// The field is built as a number and then switched to OptInt. Because required is never passed
// here, integer fields are always optional.
Field integer(std::string key, double min, double max)
{
    Field f = number(std::move(key), min, max);
    f.kind = Kind::OptInt;
    return f;
}
// Flags default to Kind::Flag. The tag template's alert settings pass Kind::OptFlag instead.
Field flag(std::string key, Kind kind = Kind::Flag)
{
    Field f;
    f.key = std::move(key);
    f.kind = kind;
    return f;
}
// Time fields carry no required flag or bounds and are always OptTime.
Field time(std::string key)
{
    Field f;
    f.key = std::move(key);
    f.kind = Kind::OptTime;
    return f;
}
} // namespace

const Schema &organisation()
{
    // The Store constructor inserts each sample organisation with exactly these keys plus "id".
    // parent_id is read-only and seeded as null.
    static const Schema s{{text("name", true), text("description", false, 2000),
                           text("logo_url", false, 2048), text("dpp_host"), readOnly("parent_id")}};
    return s;
}

const Schema &reader()
{
    // lat and lon are bounded to the valid geographic ranges. observed_state and mqtt_last_seen
    // are read-only, while desired_state is limited to the reader state pool.
    static const Schema s{{text("name", true), choice("device_model", kDeviceModels),
                           choice("desired_state", kReaderStates), readOnly("observed_state"),
                           choice("role", kReaderRoles), text("mac_address", false, 64),
                           number("lat", -90, 90), number("lon", -180, 180),
                           readOnly("mqtt_last_seen"), readOnly("organisation_id")}};
    return s;
}

const Schema &tagTemplate()
{
    // warning_margin is bounded to 0 to 100. The threshold numbers have only the wide default
    // bounds.
    static const Schema s{
        {text("name", true), choice("tag_type", kTagTypes), number("min_threshold"),
         number("max_threshold"), text("unit", false, 16), flag("is_default"),
         text("auto_discovery_name_prefix", false, 64),
         flag("alert_on_high_temperature", Kind::OptFlag),
         flag("alert_on_low_temperature", Kind::OptFlag),
         flag("alert_on_low_battery", Kind::OptFlag), flag("alert_on_tamper", Kind::OptFlag),
         number("warning_margin", 0, 100), readOnly("organisation_id")}};
    return s;
}

const Schema &category()
{
    static const Schema s{
        {text("name", true), flag("is_default"), readOnly("enabled"), readOnly("organisation_id")}};
    return s;
}

const Schema &sku()
{
    static const Schema s{{text("value", true, 64), text("label"), flag("is_default"),
                           readOnly("enabled"), readOnly("organisation_id")}};
    return s;
}

const Schema &dppRecord()
{
    // repairability_score uses integer(), so it is optional and limited to 0 to 10. co2e_kg must
    // not be negative.
    static const Schema s{{text("gs1_sku", true, 64), text("product_description", false, 2000),
                           text("product_manufacturer_id"), text("product_representative_id"),
                           number("co2e_kg", 0, 1e9), text("co2e_methodology"),
                           integer("repairability_score", 0, 10),
                           text("repairability_notes", false, 2000), readOnly("organisation_id")}};
    return s;
}

const Schema &passportTemplate()
{
    static const Schema s{{text("name", true), text("logo_url", false, 2048),
                           text("primary_color", false, 32), text("accent_color", false, 32),
                           text("font_family", false, 64), flag("is_default"),
                           choice("auto_bind_tag_type", kTagTypes),
                           text("auto_bind_chip_manufacturer"), readOnly("organisation_id")}};
    return s;
}

const Schema &party()
{
    static const Schema s{{text("name", true), text("address", false, 1000), text("email"),
                           text("phone", false, 64), text("website", false, 2048),
                           flag("is_default"), readOnly("organisation_id")}};
    return s;
}

const Schema &tagCreate()
{
    // Creating a tag takes only these four members. State, location, asset details and thresholds
    // can only be set through tagUpdate.
    static const Schema s{
        {text("name", true), text("epcid", true, 128), text("tag_template_id"), flag("enabled")}};
    return s;
}

const Schema &tagUpdate()
{
    // Both tag schemas mark name and epcid as required. state is limited to kTagStates, while
    // asset_status is free text here.
    static const Schema s{{text("name", true),
                           text("epcid", true, 128),
                           choice("state", kTagStates),
                           flag("enabled"),
                           number("min_threshold"),
                           number("max_threshold"),
                           text("description", false, 2000),
                           text("serial_number"),
                           text("sku"),
                           text("category"),
                           text("location_building"),
                           text("location_floor"),
                           text("location_zone"),
                           text("location_room"),
                           text("assigned_to"),
                           time("acquisition_date"),
                           number("asset_value"),
                           text("asset_status"),
                           text("notes", false, 4000),
                           text("tag_template_id")}};
    return s;
}

} // namespace schemas
