#pragma once

#include "UserInfo.h"

#include <QByteArray>
#include <vector>

// users.get of today's JSON API, read into the same plain values as the XML answer. An error
// object raises EApiError; an answer that is not JSON, or not of this shape, raises Exception.

// The picture is read from the field asked for (TApiAccess::PhotoField).

// A one-person answer: its first person. Error 113 is the Russian "wrong address" text.
TUserInfo ParseLiveOneUserAnswer(const QByteArray& json, const char* photoField = "photo_50");
// A several-person answer: every person in answer order.
std::vector<TUserInfo> ParseLiveUsersAnswer(const QByteArray& json, const char* photoField = "photo_50");
