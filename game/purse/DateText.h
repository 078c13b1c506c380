// Date-times of the purse as text: what is stored under "DateOfExit" and what the time service
// answers.
//
// Stored dates are ISO 8601 in UTC, "2026-12-24T21:57:31Z" (whole seconds). Reading accepts that
// form with an optional fraction of a second; anything else, or a date before the year 1970, is
// "never" (std::nullopt), so a store written by an older build never crashes the game.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gumdrop::purse {

using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

std::string FormatDate(DateTime t);
std::optional<DateTime> ParseDate(std::string_view text);

/// The time service's "datetime": exactly "yyyy-MM-ddTHH:mm:ss.ffffff" followed by the offset
/// "+HH:MM" or "-HH:MM", converted to UTC. std::nullopt when the text has any other form.
std::optional<DateTime> ParseServiceDate(std::string_view text);

}  // namespace gumdrop::purse
