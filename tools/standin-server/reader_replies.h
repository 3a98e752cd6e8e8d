#pragma once

#include "http_types.h"

class OrgData;
class Rng;

// What a reader answers to the remote commands, built from the reader and the tags near it.
Json readerStatusReply(const OrgData &org, const Json &reader, qint64 now);
Json readerConfigReply(const Json &reader);
Json readerInventoryReply(const OrgData &org, const Json &reader, bool details, Rng &rng);
// A stored result for the command history.
Json sampleCommandResult(const OrgData &org, const Json &reader, const std::string &type, Rng &rng);
