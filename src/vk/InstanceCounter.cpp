/*
 * Counts, per positive key, how many holders exist. A mutex guards the map, so any thread may
 * call.
 */
#include "InstanceCounter.h"

TInstanceCounter* InstanceCounter = nullptr;

void TInstanceCounter::IncCounter(qint64 key)
{
    if (key <= 0)
        return;
    std::lock_guard lock(FMutex);
    ++FCounts[key];
}

void TInstanceCounter::DecCounter(qint64 key)
{
    std::lock_guard lock(FMutex);
    const auto found = FCounts.find(key);
    if (found == FCounts.end())
        return;
    // An entry is erased on reaching zero, and a key never counted is ignored.
    if (--found.value() < 1)
        FCounts.erase(found);
}

int TInstanceCounter::Count(qint64 key) const
{
    std::lock_guard lock(FMutex);
    return FCounts.value(key, 0);
}
