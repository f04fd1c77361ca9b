// The fake VK services as a program of their own, for a program that runs elsewhere on this
// machine (the Windows program under Wine): the API with three people, the first two online; VK
// ID, whose sign-in is person 2; the old OAuth pages, which grant person 2 "tok"/"sec"; and the
// program's update service, which offers the files of OFFER_DIR; and a second update service,
// whose checks are answered with the offers of the SEQUENCE_DIRs in turn, the last one repeating.
// Writes, one per line, into INFO_FILE: the API's "host:port", the file of their certificate
// authority, VK ID's and the OAuth pages' "host:port", and the two update checks' addresses.
// Serves until standard input closes.
//   fake_vk_service INFO_FILE OFFER_DIR [SEQUENCE_DIR...]
#include "FakeOAuthSite.h"
#include "FakeUpdateService.h"
#include "FakeVkApi.h"
#include "FakeVkId.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <iostream>
#include <string>

namespace {
void SetPeople(TFakeVkApi& api)
{
    TFakePerson mobile = TFakePerson::Named(2, true);
    mobile.OnlineMobile = true;
    TFakePerson offline = TFakePerson::Named(3);
    offline.LastSeen = 1700000000;
    api.SetPeople({TFakePerson::Named(1, true), mobile, offline});
    api.SetLiveTokens({"access-1", "access-2", "access-3"});
}

// Serves every file below the folder under prefix, and gives the offer of them: each by its path
// there; signatures are served, not offered.
std::string Offer(TFakeUpdateService& updates, const QString& folder, const std::string& prefix = {})
{
    std::string list;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        const std::string path = QDir(folder).relativeFilePath(file.fileName()).toStdString();
        if (!file.open(QIODevice::ReadOnly))
            continue;
        updates.SetFile(prefix + path, file.readAll().toStdString());
        if (!file.fileName().endsWith(".minisig"))
            list += "\n" + path;
    }
    return "OK\n" + updates.FilesUrl().toStdString() + prefix + list;
}
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: fake_vk_service INFO_FILE OFFER_DIR [SEQUENCE_DIR...]\n";
        return 2;
    }
    TFakeVkApi api;
    SetPeople(api);
    TFakeVkId vkId(2);
    TFakeOAuthSite oauth;
    oauth.SetRedirectFragment(TFakeOAuthSite::Granted("2", "tok", "sec"));
    TFakeUpdateService updates;
    updates.SetAnswer(Offer(updates, QString::fromLocal8Bit(argv[2])));
    TFakeUpdateService sequence;
    std::vector<std::string> offers;
    for (int i = 3; i < argc; ++i)
        offers.push_back(Offer(sequence, QString::fromLocal8Bit(argv[i]), std::to_string(i) + "/"));
    sequence.SetAnswers(offers);

    QSaveFile info(QString::fromLocal8Bit(argv[1]));
    if (!info.open(QIODevice::WriteOnly))
        return 1;
    const QStringList lines {api.HostPort(), TTestCertificates::Shared().CAFile(), vkId.HostPort(), oauth.HostPort(),
                             updates.UpdateUrl(), sequence.UpdateUrl()};
    info.write((lines.join('\n') + '\n').toUtf8());
    if (!info.commit())
        return 1;
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
