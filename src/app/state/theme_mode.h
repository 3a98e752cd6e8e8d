#pragma once

// The two looks of the dashboard; the session keeps the chosen one, the theme draws it.
enum class ThemeMode { light, dark };
