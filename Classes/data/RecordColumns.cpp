#include "data/RecordColumns.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"

namespace record_columns {

bool parseInt32(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long whole = std::strtoll(begin, &end, 10);
    if (errno == 0 && end != begin && *end == '\0') {
        if (whole < INT32_MIN || whole > INT32_MAX) return false;
        out = static_cast<int32_t>(whole);
        return true;
    }
    errno = 0;
    double real = std::strtod(begin, &end);
    if (errno != 0 || end == begin || *end != '\0' || !std::isfinite(real)) return false;
    real = std::trunc(real);
    if (real < INT32_MIN || real > INT32_MAX) return false;
    out = static_cast<int32_t>(real);
    return true;
}

const std::string& RowReader::text(size_t column) const {
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

void RowReader::integer(size_t column, const char* name, int32_t& field) const {
    const std::string& value = text(column);
    int32_t parsed = 0;
    if (parseInt32(value, parsed)) {
        field = parsed;
        return;
    }
    // A number, but past what the game keeps (a hand-edited money column): the nearest value
    // that fits, said as such.
    char* end = nullptr;
    double real = value.empty() ? 0 : std::strtod(value.c_str(), &end);
    if (!value.empty() && end && *end == '\0' && !std::isnan(real)) {
        field = real < 0 ? INT32_MIN : INT32_MAX;
        engine::log("#DB_DB: %s row pk %d: column '%s' holds '%s', outside the 32-bit range; using %d", table,
                    pk, name, value.c_str(), field);
        return;
    }
    engine::log("#DB_DB: %s row pk %d: column '%s' holds '%s', not a number; keeping %d", table, pk, name,
                value.c_str(), field);
}

void RowReader::flag(size_t column, const char* name, bool& field) const {
    int32_t value = field ? 1 : 0;
    integer(column, name, value);
    field = value != 0;
}

}  // namespace record_columns
