/*
 * Sets what every person is made with, then reads the stored list, turning a read failure into a
 * message kept beside the people read so far.
 */
#include "StoredPeople.h"

#include "ProgramObjects.h"
#include "base/Exception.h"
#include "support/Directories.h"
#include "support/StdAvatars.h"
#include "vk/UserListStore.h"

void PreparePeople()
{
    TVKUser::SetDefaultImageList(LoadStdAvatars());
    TVKUser::SetSite(Deployment());
}

TStoredPeople ReadStoredPeople()
{
    TStoredPeople people;
    try {
        LoadUsers(people.Users, UserDataDir(), PeopleFolders());
    } catch (const Exception& error) {
        people.Error = error.Message();
    }
    return people;
}
