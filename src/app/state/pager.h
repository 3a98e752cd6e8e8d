#pragma once

#include <QtGlobal>

#include <algorithm>

// The page arithmetic of the paged lists (tag list, event log): 50 records a page, and never
// more than 9999 pages offered. The steps change only the page index; the screen then loads.
namespace Pager {
inline constexpr int kPageSize = 50;
inline constexpr int kMaxPages = 9999;

// The total divided by the page size, rounded up, held between 1 and kMaxPages.
inline int pageCount(qint64 total)
{
    const qint64 pages = total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
    return int(std::clamp<qint64>(pages, 1, kMaxPages));
}

inline int skipOf(int page)
{
    return page * kPageSize;
}

// The page index comes from the user and the total from the last reply, so the page may lie
// past the count (the last page emptied by deletions): going back stays possible then.
inline bool hasPrevious(int page)
{
    return page >= 1;
}
inline bool hasNext(int page, qint64 total)
{
    return page + 1 < pageCount(total);
}

inline int nextPage(int page)
{
    return page + 1;
}
inline int previousPage(int page)
{
    return page - 1;
}
} // namespace Pager
