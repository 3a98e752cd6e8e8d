/*
 * Reads passport records, passport templates and the two company types from JSON objects; each
 * fromJson builds a RecordReader over its file-local KeyTable and converts member by member.
 * Manufacturers and representatives share one reader function and one key enum, and differ only in
 * the record name their tables give to TypeError messages.
 */
#include "models/models_passports.h"

#include "models/record_reader.h"

namespace {

namespace dpp {
enum Key {
    Id,
    Gs1Sku,
    ProductDescription,
    ProductManufacturerId,
    ProductRepresentativeId,
    Co2eKg,
    Co2eMethodology,
    RepairabilityScore,
    RepairabilityNotes
};
const KeyTable keys("DppRecord", {"id", "gs1_sku", "product_description", "product_manufacturer_id",
                                  "product_representative_id", "co2e_kg", "co2e_methodology",
                                  "repairability_score", "repairability_notes"});
} // namespace dpp

namespace passport {
enum Key {
    Id,
    Name,
    LogoUrl,
    PrimaryColor,
    AccentColor,
    FontFamily,
    IsDefault,
    AutoBindTagType,
    AutoBindChipManufacturer
};
const KeyTable keys("PassportTemplate",
                    {"id", "name", "logo_url", "primary_color", "accent_color", "font_family",
                     "is_default", "auto_bind_tag_type", "auto_bind_chip_manufacturer"});
} // namespace passport

namespace company {
// One enum serves both tables, so their key lists must keep the same names in the same order.
enum Key { Id, Name, Address, Email, Phone, Website, IsDefault };
const KeyTable manufacturerKeys("Manufacturer", {"id", "name", "address", "email", "phone",
                                                 "website", "is_default"});
const KeyTable representativeKeys("Representative", {"id", "name", "address", "email", "phone",
                                                     "website", "is_default"});

// Fills the shared PassportCompany part; the callers wrap it in the derived type by aggregate
// initialisation.
PassportCompany read(const Json &object, const KeyTable &keys)
{
    const RecordReader r(object, keys);
    return PassportCompany{
        r.text(Id),
        r.text(Name, QString()),
        r.optionalText(Address),
        r.optionalText(Email),
        r.optionalText(Phone),
        r.optionalText(Website),
        r.flag(IsDefault),
    };
}
} // namespace company

// The text form of an identifier, none when missing or null.
std::optional<QString> optionalId(const RecordReader &r, int key)
{
    // Unlike optionalText, any present type is accepted and turned into its text form, so a
    // numeric identifier never rejects the reply.
    return r.present(key) ? std::optional<QString>(textForm(*r.value(key))) : std::nullopt;
}

} // namespace

DppRecord DppRecord::fromJson(const Json &object)
{
    using namespace dpp;
    const RecordReader r(object, keys);
    // Both identifiers go through optionalId instead of optionalText, and the SKU becomes an empty
    // text when missing.
    return DppRecord{
        r.text(Id),
        r.text(Gs1Sku, QString()),
        r.optionalText(ProductDescription),
        optionalId(r, ProductManufacturerId),
        optionalId(r, ProductRepresentativeId),
        r.decimal(Co2eKg),
        r.optionalText(Co2eMethodology),
        r.integer(RepairabilityScore),
        r.optionalText(RepairabilityNotes),
    };
}

PassportTemplate PassportTemplate::fromJson(const Json &object)
{
    using namespace passport;
    const RecordReader r(object, keys);
    return PassportTemplate{
        r.text(Id),
        r.text(Name, QString()),
        r.optionalText(LogoUrl),
        r.optionalText(PrimaryColor),
        r.optionalText(AccentColor),
        r.optionalText(FontFamily),
        r.flag(IsDefault),
        r.optionalText(AutoBindTagType),
        r.optionalText(AutoBindChipManufacturer),
    };
}

Manufacturer Manufacturer::fromJson(const Json &object)
{
    // The key table chosen here only decides which record name a TypeError reports.
    return Manufacturer{company::read(object, company::manufacturerKeys)};
}

Representative Representative::fromJson(const Json &object)
{
    return Representative{company::read(object, company::representativeKeys)};
}
