#pragma once

#include "FakeHttpsServer.h"

#include <QString>
#include <mutex>
#include <vector>
#include <string>

// The program's update service on a fake HTTPS server: the check at /update answers as set,
// and the files of an offer are served under /files/.
class TFakeUpdateService {
public:
    TFakeUpdateService();

    void SetAnswer(const std::string& text);
    // Each check answers with the next of these; the last answers every check after it.
    void SetAnswers(std::vector<std::string> texts);
    // Every check answers with this status instead (0: none).
    void SetStatus(int status);
    void SetDelay(int ms);
    // A file under /files/; cutAfter >= 0 sends only that many bytes of it, then closes.
    void SetFile(const std::string& path, const std::string& body, int cutAfter = -1);

    QString UpdateUrl() const { return FServer.Url("/update"); }
    QString FilesUrl() const { return FServer.Url("/files/"); }
    // The checks asked so far, as sent.
    std::vector<std::string> Checks() const;

private:
    mutable std::mutex FMutex;
    std::vector<std::string> FAnswers {""};
    size_t FNext = 0;
    int FStatus = 0;
    int FDelay = 0;
    // Last, so that it is destroyed first: no request is served once what its handlers read is gone.
    TFakeHttpsServer FServer;
};
