#pragma once

#include <algorithm>
#include <vector>

// The machine is shared: the fastest of several repetitions says most about the code.
inline double fastest(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}
