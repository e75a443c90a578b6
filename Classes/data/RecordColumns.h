#pragma once
// Reading the text columns of a save row into record fields. A number column that does not hold
// a number (a damaged or hand-edited save) leaves the field at its default and is logged, rather
// than silently becoming 0; a number beyond 32 bits is logged and kept at the nearest end.
#include <cstdint>
#include <string>
#include <vector>

#include "data/GameDatabase.h"
#include "engine/Ref.h"

namespace record_columns {

// Whole decimal text, or a decimal number truncated towards zero, within 32 bits.
bool parseInt32(const std::string& text, int32_t& out);

enum class Parsed { Number, OutOfRange, NotANumber };
// As parseInt32, telling a number outside 32 bits (`out` then holds the nearest end of the
// range) from text that is no number at all.
Parsed parseInt32Clamped(const std::string& text, int32_t& out);

void logUnreadableKey(const char* table, const std::string& text);

struct RowReader {
    const GameDatabase::Row& row;
    const char* table;
    int32_t pk;

    const std::string& text(size_t column) const;
    void integer(size_t column, const char* name, int32_t& field) const;
    void flag(size_t column, const char* name, bool& field) const;  // true when non-zero
    // A name that becomes part of resource names (an item's pictures): a plain name or empty.
    // Anything else (a path such as "/some/where/evil") is logged and read as "".
    void plainName(size_t column, const char* name, std::string& field) const;
};

// Every row of `table` a player owns, read by one statement: `sql` selects the record's columns
// followed by its pk, for one bound playerKey, in pk order (the order the rows were added). A row
// whose pk is no number is logged and left out.
template <class T, class Read>
std::vector<engine::RefPtr<T>> rowsOfPlayer(GameDatabase* db, const char* table, const char* sql,
                                            int32_t playerKey, Read read) {
    std::vector<engine::RefPtr<T>> out;
    if (!db || !db->isOpen()) return out;
    const GameDatabase::Rows rows = db->query(sql, {playerKey});
    out.reserve(rows.size());
    for (const GameDatabase::Row& row : rows) {
        int32_t key = 0;
        if (row.empty() || !parseInt32(row.back(), key)) {
            logUnreadableKey(table, row.empty() ? std::string() : row.back());
            continue;
        }
        auto record = engine::make<T>();
        read(*record, RowReader{row, table, key});
        record->pk = key;
        record->database = db;
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace record_columns
