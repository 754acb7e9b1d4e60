/*
 * Turns text cells into checked values; integer reads through text, so a NULL cell throws before
 * parsing starts.
 */
#include "backend/SqlConnection.h"

#include <charconv>

#include "backend/StorageError.h"

namespace backend {

const std::string& SqlRow::text(std::size_t i) const {
    const auto& cell = cells.at(i);
    if (!cell) throw StorageError(StorageError::Kind::Other, "unexpected NULL in a result");
    return *cell;
}

std::int64_t SqlRow::integer(std::size_t i) const {
    const std::string& s = text(i);
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Both tests are needed: "12x" parses as 12 without an error, but leaves ptr before the end.
    if (ec != std::errc() || ptr != s.data() + s.size())
        throw StorageError(StorageError::Kind::Other, "a result cell is not a whole number");
    return v;
}

}  // namespace backend
