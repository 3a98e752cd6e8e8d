#pragma once

// Every record the server's replies are read into, the tolerant conversions their readers
// share, and the page wrapper.
#include "models/conversions.h"
#include "models/models_admin.h"
#include "models/models_catalog.h"
#include "models/models_passports.h"
#include "models/models_tags.h"
#include "models/paginated.h"
