/*
 * Turns the text columns of a save row into record fields. One parser tells a number, a number
 * beyond 32 bits and other text apart; the integer reader then stores it, clamps it or keeps the
 * field, and logs the last two cases. Flags go through the integer reader, and a column the row
 * lacks reads as empty text. Defaults must be in the fields before reading, since an unreadable
 * number leaves a field as it was.
 */
#include "data/RecordColumns.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace record_columns {

Parsed parseInt32Clamped(const std::string& text, int32_t& out) {
    if (text.empty()) return Parsed::NotANumber;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long whole = std::strtoll(begin, &end, 10);
    // Whole decimal text ends here. "12.9" stops at the point and "1e3" at the e, so both go on to
    // strtod and give 12 and 1000.
    if (end != begin && *end == '\0') {
        if (errno == ERANGE || whole < INT32_MIN || whole > INT32_MAX) {
            // strtoll answers its own extreme on overflow, so the sign still picks the right end:
            // "3000000000" gives 2147483647.
            out = whole < 0 ? INT32_MIN : INT32_MAX;
            return Parsed::OutOfRange;
        }
        out = static_cast<int32_t>(whole);
        return Parsed::Number;
    }
    errno = 0;
    double real = std::strtod(begin, &end);
    // Infinity is let through and clamped below; nan has no nearest end, so it counts as no
    // number.
    if (end == begin || *end != '\0' || std::isnan(real)) return Parsed::NotANumber;
    // Truncated before the range test, so "2147483647.5" is still in range.
    real = std::trunc(real);
    if (errno == ERANGE || !std::isfinite(real) || real < INT32_MIN || real > INT32_MAX) {
        if (std::fabs(real) < 1.0) {  // underflow: a tiny number truncates to 0
            out = 0;
            return Parsed::Number;
        }
        out = real < 0 ? INT32_MIN : INT32_MAX;
        return Parsed::OutOfRange;
    }
    out = static_cast<int32_t>(real);
    return Parsed::Number;
}

bool parseInt32(const std::string& text, int32_t& out) {
    int32_t value = 0;
    // Unlike the clamped form, refuses a number out of range and then leaves out untouched.
    if (parseInt32Clamped(text, value) != Parsed::Number) return false;
    out = value;
    return true;
}

void logUnreadableKey(const char* table, const std::string& text) {
    engine::log("#DB_DB: %s row with pk '%s', not a number; left out", table, text.c_str());
}

const std::string& RowReader::text(size_t column) const {
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

void RowReader::integer(size_t column, const char* name, int32_t& field) const {
    const std::string& value = text(column);
    int32_t parsed = 0;
    switch (parseInt32Clamped(value, parsed)) {
        case Parsed::Number:
            field = parsed;
            return;
        case Parsed::OutOfRange:
            engine::log("#DB_DB: %s row pk %d: column '%s' holds '%s', beyond the 32-bit range; using %d",
                        table, pk, name, value.c_str(), parsed);
            field = parsed;
            return;
        case Parsed::NotANumber:
            break;
    }
    engine::log("#DB_DB: %s row pk %d: column '%s' holds '%s', not a number; keeping %d", table, pk, name,
                value.c_str(), field);
}

void RowReader::flag(size_t column, const char* name, bool& field) const {
    // Seeded with the present value, so an unreadable column leaves the flag as it was.
    int32_t value = field ? 1 : 0;
    integer(column, name, value);
    field = value != 0;
}

void RowReader::plainName(size_t column, const char* name, std::string& field) const {
    const std::string& value = text(column);
    if (value.empty() || engine::FileUtils::isPlainName(value)) {
        field = value;
        return;
    }
    engine::log("#DB_DB: %s row pk %d: column '%s' holds '%s', not a plain name; read as empty", table, pk,
                name, value.c_str());
    field.clear();
}

}  // namespace record_columns
