/*
 * Switches the fixture's deployment to the fake API's live version with a service key, which the
 * fake API accepts as its live token. Helpers build user lists and run one list refresh, returning
 * its error text.
 */
#pragma once

#include "ApiFixture.h"

#include "vk/UpdateUsersThread.h"

// Today's JSON API with a service key, against the fake API.
class LiveApiFixture : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        TDeploymentValues deployment = Deployment();
        deployment.ApiVersion = TFakeVkApi::LiveVersion;
        deployment.ServiceKey = "service-key";
        Settings->SetDeployment(deployment);
        FApi.SetLiveToken("service-key");
    }
    // Gives each person the page id "id" plus its number, the form a lookup by page uses.
    TVKUsers Listed(std::initializer_list<qint64> ids)
    {
        TVKUsers list;
        for (qint64 id : ids) {
            auto user = Person(id);
            user->SetPageID("id" + QString::number(id));
            list.Add(user);
        }
        return list;
    }
    // The refresh's list error, empty when it succeeded.
    QString Refresh(const TVKUsers& list)
    {
        QString error;
        TUpdateUsersThread refresh(list, CurrentApiAccess());
        // Only the first user's error text is kept; it stays empty if OnError never fires.
        refresh.OnError = [&error](const TVKUsers& users) { error = users.GetUser(0)->ErrorText(); };
        refresh.Start();
        // The refresh runs on a worker, so the result is read only after the workers finish.
        EXPECT_TRUE(WaitForWorkers());
        return error;
    }
    static TVKStoredUser& At(const TVKUsers& list, int index)
    {
        // static_cast without a check: the list must hold TVKStoredUser objects.
        return static_cast<TVKStoredUser&>(*list.GetUser(index));
    }
};
