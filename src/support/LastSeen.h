#pragma once

#include <QDateTime>
#include <QString>

// The "last seen" text for a past local moment; an invalid moment means "not set".
QString FormatLastSeen(const QDateTime& moment);

// The live API's "seen" of a person who hides the exact time: "recently", "last_week",
// "last_month" or "long_ago"; empty for anything else.
QString SeenStatusText(const QString& status);
// Where a person last came from, by the live API's platform number; empty when unknown.
QString PlatformText(int platform);
