#include "state/validators.h"

#include <cmath>

#include "state/error_words.h"

std::optional<double> parseOptionalNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // toDouble reads the C locale only and takes no group separators; "nan" and "inf" would
    // pass it, but are not numbers anyone types into a threshold.
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> optionalNumber(const QString &text)
{
    if (text.trimmed().isEmpty() || parseOptionalNumber(text))
        return std::nullopt;
    return PatternTexts::invalidNumber;
}

std::optional<QString> nameRequired(const QString &text)
{
    if (text.trimmed().isEmpty())
        return PatternTexts::nameRequired;
    return std::nullopt;
}
