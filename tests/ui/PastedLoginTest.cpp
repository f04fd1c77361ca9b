/*
 * Drives TPastedLogin, which opens an authorize address in the browser and shows a
 * TLoginPasteForm. The user pastes the address the browser ended on there, and the result is
 * handed back as bytes through OnFinished. The fixture's Start wires OnFinished into FHandBack and
 * returns the visible dialog. Ended processes pending events so a finished dialog has delivered
 * its result, and Press clicks a button by its text. The cases cover both hand-back formats,
 * matching the address, the clipboard filling the field, refusing other addresses, and cancel.
 */
#include "MainFormFixture.h"

#include "fakes/FakeBrowser.h"
#include "ui/LoginPasteForm.h"
#include "ui/PastedLogin.h"
#include "vk/LoginRedirect.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {
const QString Authorize = "https://id.example.test/authorize?client_id=51234&state=s1";
const QString RedirectUri = "https://peerglow.invalid/vkid";
const QString BlankPage = "https://oauth.example.test/blank.html";

// The login through the user's browser: the page opens there, the address comes back pasted.
class PastedLoginTest : public MainFormFixture {
protected:
    TLoginPasteForm* Start(const QString& stopAt, bool handBackAddress)
    {
        // FHandBack stays empty until OnFinished runs; Ended relies on that to tell an open dialog
        // from a finished one.
        FLogin.OnFinished = [this](const QByteArray& handBack) { FHandBack = handBack; };
        EXPECT_TRUE(FLogin.Start(Authorize, stopAt, handBackAddress));
        // The dialog is looked for among the visible top-level windows.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TLoginPasteForm*>(window); form && form->isVisible())
                return form;
        ADD_FAILURE() << "no dialog shown";
        return nullptr;
    }
    static QLineEdit* Address(TLoginPasteForm* form) { return form->findChild<QLineEdit*>("edtAddress"); }
    static void Press(TLoginPasteForm* form, const QString& text)
    {
        for (QAbstractButton* button : form->findChild<QDialogButtonBox*>("Buttons")->buttons())
            if (button->text() == text)
                button->click();
    }
    // What the login handed back once the dialog ended, or nothing while it is open.
    std::optional<QByteArray> Ended()
    {
        QApplication::processEvents();
        return FHandBack;
    }

    TFakeBrowser FBrowser {FDir.path()};
    TPastedLogin FLogin;
    std::optional<QByteArray> FHandBack;
};
}

TEST_F(PastedLoginTest, TheAddressTheBrowserEndsOnIsHandedBackAsTheHelperWould)
{
    const struct {
        const char* Case;
        QString StopAt;
        bool HandBackAddress;
        QString Pasted;
        QByteArray HandBack;
    } cases[] = {
        {"VK ID, its query kept whole", RedirectUri, true, " " + RedirectUri + "?code=c%2B1&state=s1&device_id=d7 ",
         "Address=" + RedirectUri.toUtf8() + "?code=c%2B1&state=s1&device_id=d7\n"},
        {"the browser wrote the host in capitals", RedirectUri, true, "HTTPS://PEERGLOW.INVALID/vkid?code=c&state=s1",
         "Address=https://peerglow.invalid/vkid?code=c&state=s1\n"},
        {"the old OAuth's fragment", BlankPage, false, BlankPage + "#access_token=tok&expires_in=0&user_id=42&secret=sec",
         "ProfileID=42\nToken=tok\nSecret=sec\n"},
        {"the old OAuth refused", BlankPage, false, BlankPage + "#error=access_denied", "ProfileID=0\nToken=\nSecret=\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Reset so that each case sees only its own result.
        FHandBack.reset();
        TLoginPasteForm* form = Start(c.StopAt, c.HandBackAddress);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Подключение профайла");
        EXPECT_TRUE(QTest::qWaitFor([this] { return FBrowser.Opened().count(Authorize) == 1; }));
        QTest::keyClicks(Address(form), c.Pasted);
        // Typing alone does not end the dialog; only the button does.
        EXPECT_FALSE(Ended());
        Press(form, "Подключить");
        ASSERT_TRUE(Ended());
        EXPECT_EQ(*FHandBack, c.HandBack);
        // Removing this file clears what FBrowser counted, so the next case again expects one
        // opening.
        QFile::remove(FDir.path() + "/opened");
    }
}

TEST_F(PastedLoginTest, AnAddressCopiedWhileTheDialogIsOpenFillsItIn)
{
    QGuiApplication::clipboard()->setText(RedirectUri + "?code=old&state=s0");
    TLoginPasteForm* form = Start(RedirectUri, true);
    ASSERT_NE(form, nullptr);
    // A matching address copied before the dialog opened is not taken.
    EXPECT_TRUE(Address(form)->text().isEmpty()); // copied before: maybe an earlier login's end
    QGuiApplication::clipboard()->setText("some other text");
    // Copied text that is not the expected address leaves the field empty.
    EXPECT_TRUE(Address(form)->text().isEmpty());
    QGuiApplication::clipboard()->setText(RedirectUri + "?code=c&state=s1");
    EXPECT_EQ(Address(form)->text(), RedirectUri + "?code=c&state=s1");
    // Return acts as the connect button.
    QTest::keyClick(form, Qt::Key_Return);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(ReadAddressHandBack(*FHandBack), RedirectUri + "?code=c&state=s1");
}

TEST_F(PastedLoginTest, AnotherAddressIsRefusedInPlaceAndCancelHandsBackNothing)
{
    TLoginPasteForm* form = Start(RedirectUri, true);
    ASSERT_NE(form, nullptr);
    auto* wrong = form->findChild<QLabel*>("lblWrongAddress");
    // Refused in turn: an empty field, the authorize address itself, and the right host with
    // another path.
    for (const QString& pasted : QStringList {QString(), Authorize, "https://peerglow.invalid/other?code=c"}) {
        SCOPED_TRACE(pasted.toStdString());
        Address(form)->setText(pasted);
        Press(form, "Подключить");
        EXPECT_FALSE(Ended());
        // isVisibleTo checks against the form, which holds whether or not the form is on the
        // screen.
        EXPECT_TRUE(wrong->isVisibleTo(form));
        QTest::keyClicks(Address(form), "x");
        EXPECT_FALSE(wrong->isVisibleTo(form)); // the hint goes once the user edits
    }
    EXPECT_EQ(form->findChild<QLineEdit*>("edtAuthorizeUrl")->text(), Authorize); // to copy when no browser opens
    QTest::mouseClick(form->findChild<QLabel*>("lblOpenAgain"), Qt::LeftButton);
    // The label opens the authorize address again, so the count reaches 2.
    EXPECT_TRUE(QTest::qWaitFor([this] { return FBrowser.Opened().count(Authorize) == 2; }));
    Press(form, "Отмена");
    ASSERT_TRUE(Ended());
    // Cancel still ends the dialog, but with an empty hand-back.
    EXPECT_TRUE(FHandBack->isEmpty());
}
