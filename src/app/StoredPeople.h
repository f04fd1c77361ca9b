#pragma once

#include "vk/VKUsers.h"

#include <QString>

// The stored people as start-up reads them, before the window wants them.
struct TStoredPeople {
    TVKUsers Users;
    QString Error; // what cut the reading short; the people read until then are kept
};

// What every person is made with: the site's addresses and the default pictures. Set before
// any person is read, and not again while people are being read.
void PreparePeople();
// The people of the user data; touches nothing of the window, so it may run on a thread of its
// own while the window is being made.
TStoredPeople ReadStoredPeople();
