#pragma once

#include <QHash>
#include <QImage>

#include <list>
#include <utility>

#include "widgets/web_mercator.h"

// Decoded tiles kept in memory, the least recently used dropped first. QPixmapCache holds too
// few 256-pixel tiles for a map, hence a cache of its own.
class TileCache
{
public:
    explicit TileCache(int capacity = 100) : m_capacity(capacity) {}

    int capacity() const { return m_capacity; }
    // Shrinking drops the least recently used tiles at once.
    void setCapacity(int capacity);
    int size() const { return int(m_index.size()); }

    // The tile, marked as just used; nullptr when it is not held.
    const QImage *find(const TileId &id);
    bool contains(const TileId &id) const { return m_index.contains(id); }
    void insert(const TileId &id, QImage image);
    void clear();

private:
    using Entry = std::pair<TileId, QImage>;
    void evict();

    int m_capacity;
    std::list<Entry> m_entries; // most recently used first
    QHash<TileId, std::list<Entry>::iterator> m_index;
};
