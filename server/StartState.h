#pragma once
/// The check of what a submitted record says its run started from.
#include <string>

#include "platform/replay/RunRecord.h"

namespace orv::server {

/// Why a run cannot have started from `start`; empty when it can. Every stored setting must be
/// one the game writes, holding a value the game can write (one life shield at most, flags 0 or
/// 1, scores that are numbers), and the clock and screen must be ones the game runs with.
std::string WhyNotAStart(const eng::RecordStart& start);

}  // namespace orv::server
