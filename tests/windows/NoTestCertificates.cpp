// The tests built for Windows talk to no in-process HTTPS fake (there is no OpenSSL to make one
// here): settings made for a test still name an authority file, which nothing reads.
#include "fakes/TestCertificates.h"

TTestCertificates::TTestCertificates() = default;

const TTestCertificates& TTestCertificates::Shared()
{
    static const TTestCertificates certificates;
    return certificates;
}
