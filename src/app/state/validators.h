#pragma once

#include <QString>

#include <optional>

// Validators of form fields: none when the text is valid, else the message shown under the field.

// An optional decimal field: blank is valid; otherwise the trimmed text must be a finite decimal
// number in C notation (21.5, -3, 1e3; no decimal comma, no group separators).
std::optional<QString> optionalNumber(const QString &text);

// A required name: valid when it holds anything but white space.
std::optional<QString> nameRequired(const QString &text);

// The number of a valid optional decimal field; none when blank or invalid.
std::optional<double> parseOptionalNumber(const QString &text);
