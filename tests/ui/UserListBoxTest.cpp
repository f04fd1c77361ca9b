/*
 * Tests the people list box and its row drawing. The fixture's Listed adds people to FList, and
 * Names reads their names back in list order. The tests check sort order, per-state status text,
 * and that deleting a person keeps an avatar another live object with the same id still holds.
 * They also check selected pixels of a drawn row against fixed colours and the standard avatar.
 */
#include "vk/PeopleFixture.h"

#include "support/StdAvatars.h"
#include "ui/UserRowPainter.h"
#include "ui/VKUserListBox.h"
#include "vk/AvatarDownload.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

namespace {
class UserListBoxTest : public PeopleFixture {
protected:
    // Creates the person through the fixture, sets name and online flag, adds it to FList and
    // returns the shared pointer so a test can keep using the same object after adding it.
    std::shared_ptr<TVKStoredUser> Listed(int id, const QString& name, bool online = false)
    {
        auto user = Person(id);
        user->SetName(name);
        user->SetOnline(online);
        FList.AddUser(user);
        return user;
    }
    // Reads Name(), not any custom name, so the result shows the order SortUsers produced from
    // real names.
    QStringList Names() const
    {
        QStringList names;
        for (const auto& user : FList.GetUsers())
            names.append(user->Name());
        return names;
    }
    static TUserRowIcons Icons()
    {
        return {QImage(":/icons/online.png"), QImage(":/icons/phone.png")};
    }

    TVKUserListBox FList;
};
}

TEST_F(UserListBoxTest, OnlineFirstThenNamesByCodeUnit)
{
    Listed(1, "Борис");
    Listed(2, "zed");
    Listed(3, "Zed");
    Listed(4, "Анна", true);
    Listed(5, "alpha");
    Listed(6, "Юля", true);
    // Setting a custom name that would sort first leaves the expected order unchanged, so sorting
    // goes by Name alone.
    FList.GetUser(4)->SetCustomName("Аааа"); // custom names do not sort
    FList.SortUsers();
    // Online people come first. The rest compare by UTF-16 code unit: 'Z' (0x5A) before 'a'
    // (0x61), and Latin before Cyrillic 'Б' (0x0411).
    EXPECT_EQ(Names(), QStringList({"Анна", "Юля", "Zed", "alpha", "zed", "Борис"}));
    EXPECT_EQ(FList.count(), 6);
    // Sorting an already sorted list must give the same order again.
    FList.SortUsers();
    EXPECT_EQ(Names(), QStringList({"Анна", "Юля", "Zed", "alpha", "zed", "Борис"}));
}

TEST_F(UserListBoxTest, SortHandlesLargeAndEqualLists)
{
    // Builds 999 people whose names come from (i * 7919) % 500, padded to three digits, so many
    // names repeat, and every third person is online. This exercises equal keys in a long list.
    for (int i = 0; i < 999; ++i)
        Listed(i + 1, QString("user %1").arg((i * 7919) % 500, 3, 10, QChar('0')), i % 3 == 0);
    FList.SortUsers();
    // Checks each adjacent pair: no person may come before the one above it.
    for (int i = 1; i < FList.count(); ++i)
        ASSERT_FALSE(UserComesBefore(*FList.GetUser(i), *FList.GetUser(i - 1))) << i;
}

TEST_F(UserListBoxTest, StateLine)
{
    struct Case { TProfileState state; bool online; bool updated; QDateTime seen; QString text; };
    // Hidden, deleted and banned pages show their bracketed text even when online. Online shows
    // "Онлайн" before any update. Offline and never updated shows the updating text. Updated with
    // a last-seen time 120 s before FNow gives "2 минуты назад". Updated with no last-seen time
    // gives an empty line.
    const Case cases[] = {
        {psHidden, true, true, {}, "[страница скрыта]"},
        {psDeleted, false, false, {}, "[страница удалена]"},
        {psBanned, true, true, {}, "[страница заблокирована]"},
        {psNormal, true, false, {}, "Онлайн"},
        {psNormal, false, false, FNow, "Обновление..."},
        {psNormal, false, true, FNow.addSecs(-120), "2 минуты назад"},
        {psNormal, false, true, {}, ""},
    };
    for (const Case& c : cases) {
        // A fresh person for each case, so no state carries over between rows.
        TVKStoredUser user(PeopleFolders());
        user.SetProfileState(c.state);
        user.SetOnline(c.online);
        if (c.updated)
            user.DoUpdated();
        user.SetLastOnline(c.seen);
        EXPECT_EQ(UserStateText(user), c.text);
    }
}

TEST_F(UserListBoxTest, DeleteKeepsASharedPictureAndErasesTheLastOne)
{
    QDir().mkpath(Settings->AvatarsPath());
    WriteFile(Settings->AvatarsPath() + "7.jpg", "picture");
    const auto shown = Listed(7, "Семь");
    shown->Avatar().SetUrl("https://cs.vk.me/7.jpg");
    shown->Save(UsersDir() + shown->GetFilename());
    // While this second object with id 7 lives, deleting the listed one must remove the person's
    // ini file but not the shared avatar file.
    auto other = Person(7); // another live object with the same id, say a message's author
    FList.DeleteUser(0);
    EXPECT_EQ(FList.count(), 0);
    // The ini removal happens only once queued file writes finish, so the existence checks come
    // after this call.
    FinishFileWrites(); // the removal is queued
    EXPECT_FALSE(QFile::exists(UsersDir() + "7.ini"));
    EXPECT_TRUE(QFile::exists(Settings->AvatarsPath() + "7.jpg"));

    // After re-adding and dropping the other holder, the listed object is the last one, so its
    // deletion erases the avatar.
    FList.AddUser(shown);
    other.reset();
    FList.DeleteUser(0);
    EXPECT_FALSE(QFile::exists(Settings->AvatarsPath() + "7.jpg"));

    // A person with id 0 can be deleted without an exception. A second delete on the now-empty
    // list must raise std::out_of_range.
    Listed(0, "Без номера");
    EXPECT_NO_THROW(FList.DeleteUser(0));
    EXPECT_THROW(FList.DeleteUser(0), std::out_of_range);
}

TEST_F(UserListBoxTest, RowIsLaidOutAsDesigned)
{
    // The standard avatars are installed only while this person is created, then cleared again.
    TVKUser::SetDefaultImageList(LoadStdAvatars());
    auto user = Person(1);
    TVKUser::SetDefaultImageList({});
    user->SetName("Анна");
    user->SetOnline(true);
    user->SetOnlineMobile(true);
    user->Avatar().Apply(FetchAvatar(user->Avatar().Request(), {})); // the default picture
    // The canvas is filled black first, so a white pixel at (2,2) proves the row painted its own
    // background.
    QImage canvas(280, 66, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    DrawUserRow(painter, canvas.rect(), *user, false, false, false, Icons(), QFont("Tahoma", 9), QApplication::palette());
    painter.end();
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::white));
    // At (10,14) the online marker must be bluer than it is red.
    EXPECT_EQ(canvas.pixelColor(10, 14).blue() > canvas.pixelColor(10, 14).red(), true); // the blue dot
    // The 50x50 block at (22,8) must equal the standard normal-state avatar converted to the
    // canvas format.
    EXPECT_EQ(canvas.copy(22, 8, 50, 50), LoadStdAvatars()->at(psNormal).convertToFormat(QImage::Format_ARGB32));

    QImage selected(250, 44, QImage::Format_ARGB32);
    QPainter small(&selected);
    user->SetOnline(false);
    // Drawn selected and offline, the corner and the marker's spot both show the palette's
    // Highlight colour, so no marker is drawn.
    DrawUserRow(small, selected.rect(), *user, true, false, true, Icons(), QFont("Tahoma", 9), QApplication::palette());
    small.end();
    EXPECT_EQ(selected.pixelColor(2, 2), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(selected.pixelColor(8, 14), QApplication::palette().color(QPalette::Highlight)); // no dot offline
}
