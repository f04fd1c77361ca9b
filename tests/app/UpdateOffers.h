#pragma once

#include "fakes/FakeUpdateService.h"
#include "fakes/MinisignTool.h"

#include <QString>
#include <string>

// The fake update service and the maker's signing key: what a case offers and how it is signed.
struct TUpdateOffers {
    // A file of the offer and its signature, by the maker's key unless another is given; the signature.
    std::string SetSignedFile(const std::string& line, const std::string& body, const QString& version = VersionAfterRunning(),
                              const TMinisignTool* signer = nullptr)
    {
        const QString comment = "peerglow " + version + " " + QString::fromStdString(line);
        const std::string signature = (signer ? *signer : Maker).SignBytes(QByteArray::fromStdString(body), comment).toStdString();
        Service.SetFile(line, body);
        Service.SetFile(line + ".minisig", signature);
        return signature;
    }
    std::string Offer(const std::string& files) const
    {
        return "OK\n" + Service.FilesUrl().toStdString() + "\n" + files;
    }
    // The settings' lines that point the program at the service and give it the maker's key.
    QString General() const { return "UpdateUrl=" + Service.UpdateUrl() + "\n"; }
    QString Deployment(const QString& key) const { return "UpdatePublicKey=" + key + "\n"; }

    TMinisignTool Maker;
    TFakeUpdateService Service;
};
