#pragma once

#include <QList>

// One page of a list: the records in reply order and the total the server counts (or the
// page's own length when the reply gives no total). Filled only by the REST client.
template<class T> struct Paginated
{
    QList<T> data;
    qint64 count = 0;
};
