#pragma once

#include "UserInfo.h"

#include <QString>
#include <vector>

// users.get of the XML protocol, read into plain values.

// A one-person answer: its first person element. Raises the Russian texts of the errors.
TUserInfo ParseOneUserAnswer(const QString& xml);
// A several-person answer: every person element in answer order.
std::vector<TUserInfo> ParseUsersAnswer(const QString& xml);
