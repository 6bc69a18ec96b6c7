#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace tj {

// A stable sort that keeps the order its input already has. It finds the runs that are in order,
// and those strictly against it (turned round, which moves no two equal elements past each other),
// then merges neighbouring runs until one is left, passing over a pair already in order. Input of
// long runs, such as days read month by month, costs about one comparison per element; input of
// many short runs goes to std::stable_sort.
template <typename Iterator, typename Less> void stableSortByRuns(Iterator first, Iterator last, Less less)
{
    if (std::is_sorted(first, last, less)) // most lists are, often of one element: no buffer at all
        return;
    std::vector<Iterator> bounds{first}; // run i is [bounds[i], bounds[i + 1])
    for (Iterator start = first; start != last;) {
        Iterator end = std::next(start);
        if (end != last && less(*end, *start)) {
            do
                ++end;
            while (end != last && less(*end, *std::prev(end)));
            std::reverse(start, end);
        } else {
            while (end != last && !less(*end, *std::prev(end)))
                ++end;
        }
        bounds.push_back(end);
        start = end;
    }
    const auto runs = std::ptrdiff_t(bounds.size()) - 1;
    // Each merge takes a buffer of its own: short runs are cheaper sorted in one go.
    if (runs > 8 && runs > std::distance(first, last) / 8) {
        std::stable_sort(first, last, less);
        return;
    }
    while (bounds.size() > 2) {
        std::vector<Iterator> merged{bounds.front()};
        for (std::size_t i = 0; i + 2 < bounds.size(); i += 2) {
            if (less(*bounds[i + 1], *std::prev(bounds[i + 1])))
                std::inplace_merge(bounds[i], bounds[i + 1], bounds[i + 2], less);
            merged.push_back(bounds[i + 2]);
        }
        if (bounds.size() % 2 == 0) // an odd number of runs: the last one waits for the next round
            merged.push_back(bounds.back());
        bounds = std::move(merged);
    }
}

} // namespace tj
