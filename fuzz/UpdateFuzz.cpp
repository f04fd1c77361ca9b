#include "FuzzMain.h"

#include "base/Exception.h"
#include "update/Minisign.h"
#include "update/SignedUpdate.h"
#include "update/UpdateAnswer.h"

// What the update service sends: its answer, a signature file and, in a deployment, a key. A
// parsed signature or key has the sizes the checks read; an accepted offer names no signature.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureApplication();
    const QByteArray bytes = Bytes(data, size);
    if (const auto signature = ParseMinisignSignature(bytes)) {
        FUZZ_ASSERT(signature->KeyId.size() == 8 && signature->FileSignature.size() == 64);
        FUZZ_ASSERT(signature->CommentSignature.size() == 64);
    }
    if (const auto key = ParseMinisignKey(QString::fromUtf8(bytes)))
        FUZZ_ASSERT(key->KeyId.size() == 8 && key->Key.size() == 32);
    try {
        const TUpdateOffer offer = ParseUpdateAnswer(QString::fromUtf8(bytes));
        for (const QString& line : offer.Files)
            FUZZ_ASSERT(!line.endsWith(SignatureSuffix, Qt::CaseInsensitive));
    } catch (const Exception&) {
    }
    return 0;
}
