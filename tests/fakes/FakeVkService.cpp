// The fake VK API as a service of its own, for a program that runs elsewhere on this machine (the
// Windows program under Wine): three people, the first two online. Writes its "host:port" and the
// file of its certificate authority, one per line, into INFO_FILE, and serves until its standard
// input closes.
//   fake_vk_service INFO_FILE
#include "FakeVkApi.h"

#include <QFile>
#include <QSaveFile>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fake_vk_service INFO_FILE\n";
        return 2;
    }
    TFakeVkApi api;
    TFakePerson mobile = TFakePerson::Named(2, true);
    mobile.OnlineMobile = true;
    TFakePerson offline = TFakePerson::Named(3);
    offline.LastSeen = 1700000000;
    api.SetPeople({TFakePerson::Named(1, true), mobile, offline});

    QSaveFile info(QString::fromLocal8Bit(argv[1]));
    if (!info.open(QIODevice::WriteOnly))
        return 1;
    info.write((api.HostPort() + "\n" + TTestCertificates::Shared().CAFile() + "\n").toUtf8());
    if (!info.commit())
        return 1;
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
