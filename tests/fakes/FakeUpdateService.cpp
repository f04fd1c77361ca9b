#include "FakeUpdateService.h"

#include <algorithm>

TFakeUpdateService::TFakeUpdateService()
{
    FServer.On("/update", [this](const TFakeRequest&) {
        std::lock_guard lock(FMutex);
        TFakeResponse response = Answer(FStatus ? FStatus : 200, FAnswers[std::min(FNext++, FAnswers.size() - 1)]);
        response.DelayMs = FDelay;
        return response;
    });
}

void TFakeUpdateService::SetAnswer(const std::string& text)
{
    SetAnswers({text});
}

void TFakeUpdateService::SetAnswers(std::vector<std::string> texts)
{
    std::lock_guard lock(FMutex);
    FAnswers = texts.empty() ? std::vector<std::string> {""} : std::move(texts);
    FNext = 0;
}

void TFakeUpdateService::SetStatus(int status)
{
    std::lock_guard lock(FMutex);
    FStatus = status;
}

void TFakeUpdateService::SetDelay(int ms)
{
    std::lock_guard lock(FMutex);
    FDelay = ms;
}

void TFakeUpdateService::SetFile(const std::string& path, const std::string& body, int cutAfter)
{
    TFakeResponse response = Answer(200, body);
    response.CutAfter = cutAfter;
    FServer.On("/files/" + path, response);
}

std::vector<std::string> TFakeUpdateService::Checks() const
{
    std::vector<std::string> checks;
    for (const TFakeRequest& request : FServer.Requests())
        if (request.Path == "/update")
            checks.push_back(request.Target);
    return checks;
}
