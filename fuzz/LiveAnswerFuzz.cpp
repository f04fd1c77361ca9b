#include "ApplyAnswer.h"
#include "FuzzMain.h"

#include "vk/LiveUsersAnswer.h"
#include "vk/VkIdLogin.h"

// A users.get answer of today's JSON API, and the same bytes as VK ID's token answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureApplication();
    const QByteArray answer = Bytes(data, size);
    ApplyAnswer([&] { return ParseLiveUsersAnswer(answer); }, [&] { return ParseLiveOneUserAnswer(answer); });
    try {
        ParseVkIdTokens(answer, QDateTime::currentDateTime());
    } catch (const std::exception&) {
    }
    return 0;
}
