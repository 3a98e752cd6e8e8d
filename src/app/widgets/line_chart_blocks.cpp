/*
 * Summarises a series in fixed blocks of points for PointBlocks. The constructor cuts the points
 * into whole blocks of kBlockSize, checks each for a gap, and hands it to summariseFull when it
 * has none or to summariseMixed when it has at least one. Every index stored in a piece is a
 * position in the whole series, found by adding the block's offset.
 */
#include "widgets/line_chart_blocks.h"

#include <cmath>

namespace {

// A block with no gap, in two passes: the heights in a loop the compiler vectorises, then where
// they are. Noisy readings defeat the branch predictor in one loop that does both.
PointBlocks::Block summariseFull(const ChartPoint *block, int offset)
{
    // Starting at the infinities lets the first point win both comparisons.
    double lowY = HUGE_VAL;
    double highY = -HUGE_VAL;
    for (int i = 0; i < PointBlocks::kBlockSize; ++i) {
        const double y = block[i].y;
        lowY = y < lowY ? y : lowY;
        highY = y > highY ? y : highY;
    }
    // The scan stops at the first point holding the extreme, so a tie goes to the earliest index,
    // and it always ends because lowY was read from one of these points.
    int low = 0;
    while (block[low].y != lowY)
        ++low;
    int high = 0;
    while (block[high].y != highY)
        ++high;
    PointBlocks::Block out;
    // A gap-free block is one stretch across all its points; `rest` stays empty and neither gap
    // flag is set.
    out.firstStretch = {offset, offset + low, offset + high, offset + PointBlocks::kBlockSize - 1,
                        lowY,   highY};
    return out;
}

PointBlocks::Block summariseMixed(const ChartPoint *block, int offset)
{
    PointBlocks::Block out;
    PointExtremes first;
    PointExtremes rest;
    bool firstEnded = false;
    bool lastWasGap = false;
    for (int i = 0; i < PointBlocks::kBlockSize; ++i) {
        const double y = block[i].y;
        lastWasGap = std::isnan(y);
        if (lastWasGap) {
            // leadingGap is set only by gaps before any point; firstEnded turns true at the first
            // gap after a point, and every later point then goes to `rest`, across further gaps.
            // Example: point, gap, point, gap, point puts index 0 in `first` and 2 and 4 in
            // `rest`.
            out.leadingGap = out.leadingGap || first.isEmpty();
            firstEnded = !first.isEmpty();
        } else {
            (firstEnded ? rest : first).add(offset + i, y);
        }
    }
    // Only the block's last point decides the trailing gap.
    out.trailingGap = lastWasGap;
    const auto piece = [](const PointExtremes &e) {
        return PointBlocks::Piece{e.first, e.low, e.high, e.last, e.lowY, e.highY};
    };
    out.firstStretch = piece(first);
    out.rest = piece(rest);
    return out;
}

} // namespace

PointBlocks::PointBlocks(const QList<ChartPoint> &points)
{
    const int n = int(points.size());
    // Integer division drops a partial block: 100 points give 3 blocks, covering points 0 to 95.
    m_blocks.resize(n / PointBlocks::kBlockSize);
    const ChartPoint *data = points.constData();
    for (int b = 0; b < n / PointBlocks::kBlockSize; ++b) {
        const ChartPoint *block = data + b * PointBlocks::kBlockSize;
        bool anyGap = false;
        for (int i = 0; i < PointBlocks::kBlockSize; ++i)
            anyGap |= std::isnan(block[i].y);
        m_blocks[b] = anyGap ? summariseMixed(block, b * PointBlocks::kBlockSize)
                             : summariseFull(block, b * PointBlocks::kBlockSize);
    }
}
