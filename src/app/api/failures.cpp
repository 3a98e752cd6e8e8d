/*
 * Turns any stored failure into display text, preferring a Failure's own text.
 */
#include "api/failures.h"

QString failureText(const std::exception_ptr &error)
{
    // A null pointer gives an empty string.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Failure &f) {
        return f.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
