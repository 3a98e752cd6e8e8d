/*
 * A least-recently-used cache: m_entries keeps tiles most recent first and m_index maps each id to
 * its list node, so find and insert splice a node to the front without invalidating the stored
 * iterators.
 */
#include "widgets/tile_cache.h"

void TileCache::setCapacity(int capacity)
{
    // Clamped, so setCapacity(0) still keeps one tile.
    m_capacity = qMax(1, capacity);
    evict();
}

const QImage *TileCache::find(const TileId &id)
{
    const auto it = m_index.constFind(id);
    if (it == m_index.cend())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, *it);
    return &m_entries.front().second;
}

void TileCache::insert(const TileId &id, QImage image)
{
    if (const auto it = m_index.constFind(id); it != m_index.cend()) {
        (*it)->second = std::move(image);
        m_entries.splice(m_entries.begin(), m_entries, *it);
        return;
    }
    m_entries.emplace_front(id, std::move(image));
    m_index.insert(id, m_entries.begin());
    evict();
}

void TileCache::clear()
{
    m_entries.clear();
    m_index.clear();
}

void TileCache::evict()
{
    while (int(m_entries.size()) > m_capacity) {
        m_index.remove(m_entries.back().first);
        m_entries.pop_back();
    }
}
