// Civil-date conversions over std::chrono so year 1 and far futures need no
// platform time functions.
#include "crosspromo/CPDateHandler.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "crosspromo/CPLog.h"
#include "engine/net/Clock.h"

namespace SDKBundle {

namespace {

using namespace std::chrono;

// Converts between second counts and the kit's two date texts. Writing goes through ToCivil, which
// splits a count into date and time fields; reading checks the fixed layout, collects the fields
// with Digits and lets FromCivil decide whether they name a real moment. The hour comparisons
// build on the same parsing and on Now. No state is kept between calls, so their order is free.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Civil {
    int y, mo, d, h, mi, s;
};

// Rounding down instead of towards zero keeps the time of day from going negative before 1970: -1
// becomes 1969/12/31 23:59:59, where truncation would leave day 0 and minus one second.
Civil ToCivil(CPDateHandler::Date date) {
    const sys_seconds t{seconds{date}};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{t - day};
    return {int(ymd.year()),          int(unsigned(ymd.month())), int(unsigned(ymd.day())),
            int(hms.hours().count()), int(hms.minutes().count()), int(hms.seconds().count())};
}

// Refuses years outside 1 to 9999 and times past 23:59:59, then lets the calendar judge the day,
// so 2023/02/29 or month 0 gives nothing instead of rolling over.
std::optional<CPDateHandler::Date> FromCivil(const Civil& c) {
    if (c.y < 1 || c.y > 9999 || c.h < 0 || c.h > 23 || c.mi < 0 || c.mi > 59 || c.s < 0 || c.s > 59) return {};
    const year_month_day ymd{year{c.y}, month{unsigned(c.mo)}, day{unsigned(c.d)}};
    if (!ymd.ok()) return {};
    const sys_seconds t = sys_days{ymd} + hours{c.h} + minutes{c.mi} + seconds{c.s};
    return t.time_since_epoch().count();
}

// Takes exactly n digits and accepts no sign or blank. The callers ask for at most four, so out
// cannot overflow; after a false its value means nothing.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

CPDateHandler::Date CPDateHandler::Now() {
    // The engine's clock, so a shifted clock (--utc-offset-seconds) moves the
    // kit's cache and capping windows too.
    return engine::Clock::UtcNowSeconds();
}

// The dereference holds because these fields pass each check in FromCivil; the result is
// -62135596800.
CPDateHandler::Date CPDateHandler::MinValue() { return *FromCivil({1, 1, 1, 0, 0, 0}); }

std::string CPDateHandler::StringFromDate(Date date) {
    const Civil c = ToCivil(date);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", c.y, c.mo, c.d, c.h, c.mi, c.s);
    return buf;
}

std::string CPDateHandler::CurrentDate() { return StringFromDate(Now()); }
std::string CPDateHandler::MinValueDate() { return StringFromDate(MinValue()); }

std::optional<CPDateHandler::Date> CPDateHandler::TryParse(std::string_view s) {
    // yyyy/MM/dd HH:mm:ss
    Civil c{};
    if (s.size() != 19 || s[4] != '/' || s[7] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return {};
    if (!Digits(s, 0, 4, c.y) || !Digits(s, 5, 2, c.mo) || !Digits(s, 8, 2, c.d) || !Digits(s, 11, 2, c.h) ||
        !Digits(s, 14, 2, c.mi) || !Digits(s, 17, 2, c.s))
        return {};
    return FromCivil(c);
}

// Because bad text becomes the current time, a window measured from it starts afresh: about zero
// hours have passed, so a target of an hour is not yet reached.
CPDateHandler::Date CPDateHandler::DateFromString(std::string_view rawDate) {
    if (auto d = TryParse(rawDate)) return *d;
    CPLog::LogWarning("Raw Date string have incorrect format, returning UTC CurrentDate.");
    return Now();
}

// Negative when toDate is the earlier one; 5400 seconds give 1.5.
double CPDateHandler::HoursDifferenceBetween(Date fromDate, Date toDate) {
    return static_cast<double>(toDate - fromDate) / 3600.0;
}

double CPDateHandler::HoursDifferenceBetween(std::string_view fromDate, std::string_view toDate) {
    return HoursDifferenceBetween(DateFromString(fromDate), DateFromString(toDate));
}

bool CPDateHandler::HoursDifferenceWithNow(Date fromDate, double targetHours) {
    return HoursDifferenceBetween(fromDate, Now()) >= targetHours;
}

bool CPDateHandler::HoursDifferenceWithNow(std::string_view fromDate, double targetHours) {
    return HoursDifferenceWithNow(DateFromString(fromDate), targetHours);
}

std::string CPDateHandler::HttpDate(Date date) {
    const Civil c = ToCivil(date);
    const sys_days day = floor<days>(sys_seconds{seconds{date}});
    // c_encoding counts from Sunday as 0, the order kDays is written in.
    const unsigned wd = weekday{day}.c_encoding();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[wd], c.d, kMonths[size_t(c.mo - 1)],
                  c.y, c.h, c.mi, c.s);
    return buf;
}

std::optional<CPDateHandler::Date> CPDateHandler::ParseHttpDate(std::string_view s) {
    // "Tue, 26 Nov 2024 09:12:44 GMT"
    if (s.size() != 29 || s[3] != ',' || s[4] != ' ' || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' ||
        s[22] != ':' || s.substr(25) != " GMT")
        return {};
    Civil c{};
    int mo = 0;
    // Nov stops the loop at 10 and becomes month 11. A name that is not in kMonths, or is in
    // another letter case, runs it to 12 and is refused.
    for (; mo < 12; ++mo)
        if (s.substr(8, 3) == kMonths[size_t(mo)]) break;
    if (mo == 12) return {};
    c.mo = mo + 1;
    if (!Digits(s, 5, 2, c.d) || !Digits(s, 12, 4, c.y) || !Digits(s, 17, 2, c.h) || !Digits(s, 20, 2, c.mi) ||
        !Digits(s, 23, 2, c.s))
        return {};
    return FromCivil(c);
}

}  // namespace SDKBundle
