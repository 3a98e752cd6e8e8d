/*
 * Maps exact state codes to badge colours through fixed theme roles and the palette passed in.
 */
#include "screens/tag_state_color.h"

QColor stateColor(const std::optional<QString> &state, const VisionColors &palette)
{
    if (!state)
        return palette.textFaint;
    const QString &s = *state;
    if (s == u"LOGGING" || s == u"ARMED" || s == u"READY")
        return AppColors::success;
    if (s == u"ALERT" || s == u"INVALID")
        return AppColors::danger;
    if (s == u"FINISHED")
        return AppColors::info;
    if (s == u"NEW")
        return AppColors::accent;
    if (s == u"SLEEP" || s == u"STANDBY" || s == u"BAP_MODE")
        return palette.textMuted;
    // Any code not listed above takes the faint colour, the same as no state.
    return palette.textFaint;
}
