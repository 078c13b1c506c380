/*
 * Converts between UTC time points and the two text forms the purse handles. Both parsers share
 * ReadDateAndTime for the first 19 characters, then check their own ending strictly, so trailing
 * text makes the whole date invalid.
 */
#include "purse/DateText.h"

#include <cstdio>

namespace gumdrop::purse {

namespace {

using namespace std::chrono;

// Reads exactly `n` decimal digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  // Written only on success; a failed read leaves `out` as it was.
  out = v;
  return true;
}

// "yyyy-MM-ddTHH:mm:ss" at the start of `s`.
std::optional<DateTime> ReadDateAndTime(std::string_view s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  // The length test comes first because the separators are then indexed directly.
  if (s.size() < 19 || !Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' ||
      !Digits(s, 14, 2, mi) || s[16] != ':' || !Digits(s, 17, 2, sec))
    return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                           day{static_cast<unsigned>(d)}};
  // `ok()` knows month lengths and leap years: 2023-02-29 is refused, 2024-02-29 passes. A leap
  // second (:60) is refused too.
  if (y < 1970 || !ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  return DateTime{sys_days{ymd}} + hours{h} + minutes{mi} + seconds{sec};
}

}  // namespace

std::string FormatDate(DateTime t) {
  // Fractions are dropped by rounding down, so 21:57:31.9 is written as 21:57:31Z.
  const auto secs = floor<seconds>(t);
  const auto day = floor<days>(secs);
  const year_month_day ymd{day};
  const hh_mm_ss hms{secs - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

std::optional<DateTime> ParseDate(std::string_view text) {
  std::optional<DateTime> t = ReadDateAndTime(text);
  if (!t) return std::nullopt;
  size_t pos = 19;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int64_t micros = 0;
    size_t n = 0;
    // Digits past the sixth are checked and skipped, not rounded: ".1234567" gives 123456
    // microseconds.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++n)
      if (n < 6) micros = micros * 10 + (text[pos] - '0');
    if (n == 0) return std::nullopt;
    // Short fractions are padded to microseconds: ".25" reads as 25 with n = 2, and four more
    // zeros make 250000.
    for (size_t k = n; k < 6; ++k) micros *= 10;
    *t += microseconds{micros};
  }
  // The `Z` must be the last character; the length test also keeps `text[pos]` from being read
  // past the end.
  if (pos + 1 != text.size() || text[pos] != 'Z') return std::nullopt;
  return t;
}

std::optional<DateTime> ParseServiceDate(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.ffffff+HH:MM: 19 + 7 + 6 characters.
  if (text.size() != 32 || text[19] != '.') return std::nullopt;
  std::optional<DateTime> t = ReadDateAndTime(text);
  int micros = 0, oh = 0, om = 0;
  if (!t || !Digits(text, 20, 6, micros) || (text[26] != '+' && text[26] != '-') ||
      !Digits(text, 27, 2, oh) || text[29] != ':' || !Digits(text, 30, 2, om) || oh > 23 || om > 59)
    return std::nullopt;
  // 12:00 at +02:00 becomes 10:00 UTC, and 12:00 at -05:30 becomes 17:30 UTC.
  const minutes offset = hours{oh} + minutes{om};
  // Local time minus its offset is UTC.
  return *t + microseconds{micros} - (text[26] == '+' ? offset : -offset);
}

}  // namespace gumdrop::purse
