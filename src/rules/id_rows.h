// Tables whose rows are named by an enum: row i belongs to the enum's value i, which a
// static_assert beside each table checks, and a name read from outside finds its id or none.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vontrel {

// True when every row's `id` is its own index.
template <typename Table>
constexpr bool rows_in_id_order(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    return true;
}

// The id of the row called `name`, or none for a name the table does not hold.
template <typename Table>
constexpr auto id_named(const Table& table, std::string_view name)
    -> std::optional<decltype(table[0].id)> {
    for (const auto& row : table)
        if (row.name == name) return row.id;
    return std::nullopt;
}

}  // namespace vontrel
