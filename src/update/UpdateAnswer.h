#pragma once

#include <QString>
#include <QStringList>

// What the update service offers: the base address and the files of the update, each a path
// relative to the program's directory, "/" between directories.
struct TUpdateOffer {
    bool Offered = false;
    QString BaseUrl;
    QStringList Files;
};

// The service's answer: "OK", the base address, then one file a line. Anything else is no offer.
// The files become the program that runs next: an offer of a file outside the update directory,
// of an odd name, or from anywhere but an https:// address raises, and nothing may be written.
TUpdateOffer ParseUpdateAnswer(const QString& body);
