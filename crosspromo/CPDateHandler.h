// `CPDateHandler`: the kit's date texts ("yyyy/MM/dd HH:mm:ss", always UTC)
// and hour arithmetic, plus the HTTP date form ("Mon, 01 Jan 0001 00:00:00
// GMT") the asset cache exchanges with the server. Dates are whole seconds
// since 1970-01-01 UTC; year 1 is representable (the "never set" date).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SDKBundle {

class CPDateHandler {
public:
    using Date = int64_t;  // UTC seconds since 1970-01-01

    static Date Now();
    static Date MinValue();

    static std::string StringFromDate(Date date);
    static std::string CurrentDate();
    static std::string MinValueDate();
    // On a text that does not parse: warning, and the current time.
    static Date DateFromString(std::string_view rawDate);
    // Strict parse without the fallback.
    static std::optional<Date> TryParse(std::string_view rawDate);

    // (to - from) in hours, fractional.
    static double HoursDifferenceBetween(Date fromDate, Date toDate);
    static double HoursDifferenceBetween(std::string_view fromDate, std::string_view toDate);
    // True when at least targetHours have passed since fromDate.
    static bool HoursDifferenceWithNow(Date fromDate, double targetHours);
    static bool HoursDifferenceWithNow(std::string_view fromDate, double targetHours);

    // RFC 1123 ("Tue, 26 Nov 2024 09:12:44 GMT").
    static std::string HttpDate(Date date);
    static std::optional<Date> ParseHttpDate(std::string_view text);
};

}  // namespace SDKBundle
