#pragma once

#include "widgets/line_chart_config.h"

#include <QList>

// A summary of every run of kBlockSize points, made once per set of points, so that reducing
// to pixel columns looks at each whole block once instead of at each of its points.
class PointBlocks
{
public:
    static constexpr int kBlockSize = 32;
    // The first, lowest, highest and last point of some of a block's points; empty: none.
    struct Piece
    {
        int first = -1;
        int low = -1;
        int high = -1;
        int last = -1;
        double lowY = 0; // kept here so that a merge reads no point
        double highY = 0;

        bool isEmpty() const { return first < 0; }
    };
    // A block read as a column reducer reads points: gaps before its first point, its first
    // stretch, then (after a gap) every later point as one, and a gap at its end.
    struct Block
    {
        bool leadingGap = false;
        bool trailingGap = false;
        Piece firstStretch;
        Piece rest;
    };

    explicit PointBlocks(const QList<ChartPoint> &points);
    const Block &at(int blockIndex) const { return m_blocks[blockIndex]; }

private:
    QList<Block> m_blocks;
};

// The first, lowest, highest and last point of a stretch, gathered point by point or piece by
// piece.
struct PointExtremes
{
    int first = -1;
    int last = -1;
    int low = -1;
    int high = -1;
    double lowY = 0;
    double highY = 0;

    bool isEmpty() const { return first < 0; }

    void add(int index, double y)
    {
        if (first < 0) {
            first = low = high = index;
            lowY = highY = y;
        } else if (y < lowY) {
            low = index;
            lowY = y;
        } else if (y > highY) {
            high = index;
            highY = y;
        }
        last = index;
    }

    void add(const PointBlocks::Piece &b)
    {
        if (first < 0) {
            *this = {b.first, b.last, b.low, b.high, b.lowY, b.highY};
            return;
        }
        if (b.lowY < lowY) {
            low = b.low;
            lowY = b.lowY;
        }
        if (b.highY > highY) {
            high = b.high;
            highY = b.highY;
        }
        last = b.last;
    }
};
