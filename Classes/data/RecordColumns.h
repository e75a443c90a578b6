#pragma once
// Reading the text columns of a save row into record fields. A number column that does not hold
// a number (a damaged or hand-edited save) leaves the field at its default and is logged, rather
// than silently becoming 0.
#include <cstdint>
#include <string>

#include "data/GameDatabase.h"

namespace record_columns {

// Whole decimal text, or a decimal number truncated towards zero, within 32 bits.
bool parseInt32(const std::string& text, int32_t& out);

struct RowReader {
    const GameDatabase::Row& row;
    const char* table;
    int32_t pk;

    const std::string& text(size_t column) const;
    void integer(size_t column, const char* name, int32_t& field) const;
    void flag(size_t column, const char* name, bool& field) const;  // true when non-zero
};

}  // namespace record_columns
