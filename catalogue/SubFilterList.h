#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class TMainFilter;

// The sub-genre rows of a genre row (not owned). Genre rows with the same id share one list, so a
// catalogue that repeats a genre id many times costs one list, not one for each of its rows.
class SubFilterList {
public:
    using Rows = std::vector<TMainFilter*>;

    SubFilterList() = default;
    explicit SubFilterList(std::shared_ptr<const Rows> rows) : rows_(std::move(rows)) {}

    Rows::const_iterator begin() const { return rows().begin(); }
    Rows::const_iterator end() const { return rows().end(); }
    std::size_t size() const { return rows().size(); }
    bool empty() const { return rows().empty(); }
    TMainFilter* operator[](std::size_t index) const { return rows()[index]; }

private:
    const Rows& rows() const {
        static const Rows none;
        return rows_ ? *rows_ : none;
    }

    std::shared_ptr<const Rows> rows_;
};
