#pragma once

#include "records.h"

// The record types the server keeps, with the members clients may write.
namespace schemas {

const Schema &organisation();
const Schema &reader();
const Schema &tagTemplate();
const Schema &category();
const Schema &sku();
const Schema &dppRecord();
const Schema &passportTemplate();
const Schema &party(); // manufacturers and representatives
const Schema &tagCreate();
const Schema &tagUpdate();

} // namespace schemas
