#include "ApplyAnswer.h"
#include "FuzzMain.h"
#include "vk/XmlUsersAnswer.h"

// A users.get answer of the signed XML protocol.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureApplication();
    const QString answer = QString::fromUtf8(Bytes(data, size));
    ApplyAnswer([&] { return ParseUsersAnswer(answer); }, [&] { return ParseOneUserAnswer(answer); });
    return 0;
}
