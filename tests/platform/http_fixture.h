#pragma once
// The loopback HTTP stand-in under the names the platform tests use.

#include "http_stand_in.h"

using HttpFixture = korvane::test::HttpStandIn;
using FixtureReply = korvane::test::StandInReply;
