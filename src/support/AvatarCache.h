#pragma once

#include <QString>

// Earlier builds named a cached picture after its whole address, query included
// ("42.jpg?size=50x50&ava=1"): a name Windows cannot hold and a new file whenever the query
// changed. Each such file becomes the picture's name without the query (the newest of those
// that share it, unless a file of that name is there already); the rest are deleted.
void TidyAvatarCache(const QString& dir);
