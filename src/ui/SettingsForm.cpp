/*
 * A dialog for the settings that copies values in with CopyFrom and back out with CopyTo. It
 * resizes itself as the proxy and service groups are shown or hidden. The constructor records the
 * full height and the full-height positions of the controls below the groups. UpdateGroups then
 * subtracts each hidden group from those values, so the recording must see the complete layout. A
 * service key can be tried with one lookup of a fixed page. The answer appears under the key, in
 * red on failure, and a running check is abandoned when a new one starts or the dialog is
 * destroyed.
 */
#include "SettingsForm.h"

#include "ui_SettingsForm.h"

#include "FitToFont.h"
#include "UserRowPainter.h"
#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "support/OpenBrowser.h"
#include "support/ProgramLanguage.h"
#include "support/ProgramSettings.h"
#include "vk/VKUser.h"

#include <QRegularExpressionValidator>
#include <algorithm>

namespace {
// Gap in pixels between stacked groups, removed together with a group when it folds.
constexpr int GroupGap = 10;
const QString CreateAppUrl = QStringLiteral("https://id.vk.com/about/business/go");
// A page that always exists: the check asks for it.
const QString CheckedPage = QStringLiteral("id1");

// A value the deployment fixes is shown greyed; otherwise the user's own.
void ShowChoice(QLineEdit* edit, const QString& fixed, const QString& own)
{
    // A fixed "123" shows as 123 and disabled; an empty fixed value shows the user's own value,
    // editable. CopyServiceTo later tells the two apart by isEnabled.
    edit->setText(fixed.isEmpty() ? own : fixed);
    edit->setEnabled(fixed.isEmpty());
}
}

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TSettingsForm>())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // An empty text matches too, so a field can be cleared; anything other than digits is refused.
    const QRegularExpression digits(QStringLiteral("\\d*"));
    FUi->edtProxyPort->setValidator(new QRegularExpressionValidator(digits, this));
    FUi->edtAppID->setValidator(new QRegularExpressionValidator(digits, this));
    for (QLineEdit* secret : {FUi->edtProxyPassword, FUi->edtServiceKey})
        secret->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // A change made by code counts as a click: the rules hold while the controls are filled too.
    connect(FUi->cbShowOnlineNotifications, &QCheckBox::toggled, this, &TSettingsForm::cbShowNotificationsClick);
    connect(FUi->cbShowOfflineNotifications, &QCheckBox::toggled, this, &TSettingsForm::cbShowNotificationsClick);
    connect(FUi->cbProxyEnabled, &QCheckBox::toggled, this, &TSettingsForm::UpdateGroups);
    connect(FUi->cbModernApi, &QCheckBox::toggled, this, &TSettingsForm::UpdateGroups);
    connect(FUi->btnCheck, &QPushButton::clicked, this, &TSettingsForm::BtnCheckClick);
    // After "as the system": each language by its own name.
    for (const QString& code : SpokenLanguages())
        FUi->cbLanguage->addItem(LanguageName(code), code);
    MakeLink(FUi->lblCreateApp, LinkColour, HotTrackColour(this), [this] { OpenUrlAsync(this, CreateAppUrl); });
    connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Order matters. The secrets notice first grows the service group and the dialog, FitToFont
    // then adjusts sizes, and only after that are FSavedHeight and the positions recorded. That
    // way UpdateGroups folds from the final full layout.
    ShowSecretsPlace();
    SetSystemFont(this);
    // Sets the sound option's state once, since no toggle may fire before the dialog is filled.
    cbShowNotificationsClick();
    FitToFont(this);
    FSavedHeight = height();
    // The casts give the initializer list one element type for the two different control classes.
    for (QWidget* below : {static_cast<QWidget*>(FUi->cbModernApi), static_cast<QWidget*>(FUi->gbService)})
        FBelowProxy.push_back({below, below->pos()});
    for (QWidget* anchored : BottomControls())
        FBottomAnchored.push_back({anchored, anchored->pos()});
    // Folds the groups to the checkboxes' initial states.
    UpdateGroups();
}

TSettingsForm::~TSettingsForm()
{
    // A check still running must not call back into a destroyed dialog.
    StopCheck();
}

void TSettingsForm::CopyFrom(const TProgramSettings& settings)
{
    FUi->cbAutoLoad->setChecked(settings.AutoLoad());
    FUi->cbShowOnlineNotifications->setChecked(settings.ShowOnlineNotifications());
    FUi->cbShowOfflineNotifications->setChecked(settings.ShowOfflineNotifications());
    FUi->cbAudioNotification->setChecked(settings.AudioNotification());
    FUi->cbMinimizeOnClose->setChecked(settings.MinimizeOnClose());
    FUi->udInterval->setValue(settings.UpdateInterval());
    // An unknown code makes findData return -1, which falls back to the first entry.
    FUi->cbLanguage->setCurrentIndex(std::max(0, FUi->cbLanguage->findData(settings.Language())));
    FUi->cbProxyEnabled->setChecked(settings.ProxyEnabled());
    FUi->edtProxyHost->setText(settings.ProxyHost());
    FUi->edtProxyPort->setText(QString::number(settings.ProxyPort()));
    FUi->edtProxyUsername->setText(settings.ProxyUsername());
    FUi->edtProxyPassword->setText(settings.ProxyPassword());
    CopyServiceFrom(settings);
}

void TSettingsForm::CopyServiceFrom(const TProgramSettings& settings)
{
    const TServiceChoices fixed = settings.FixedService();
    // Checked when an API version exists, fixed or the user's own; a fixed version also locks the
    // box.
    FUi->cbModernApi->setChecked(!(fixed.ApiVersion.isEmpty() ? settings.ApiVersion() : fixed.ApiVersion).isEmpty());
    FUi->cbModernApi->setEnabled(fixed.ApiVersion.isEmpty());
    ShowChoice(FUi->edtAppID, fixed.AppID, settings.AppID());
    ShowChoice(FUi->edtRedirectUri, fixed.RedirectUri, settings.RedirectUri());
    ShowChoice(FUi->edtServiceKey, fixed.ServiceKey, settings.ServiceKey());
}

void TSettingsForm::FocusApiParameters()
{
    // Tried in order: app ID, redirect address, key. A field fixed by the deployment is disabled
    // and skipped, and if all three are fixed the focus stays where it was.
    for (QLineEdit* field : {FUi->edtAppID, FUi->edtRedirectUri, FUi->edtServiceKey}) {
        if (field->isEnabled()) {
            field->setFocus();
            return;
        }
    }
}

void TSettingsForm::CopyServiceTo(TProgramSettings& settings) const
{
    if (FUi->cbModernApi->isEnabled())
        settings.SetApiVersion(FUi->cbModernApi->isChecked() ? LiveApiVersion : QString());
    // What the deployment fixes is never written as the user's.
    if (FUi->edtAppID->isEnabled())
        settings.SetAppID(FUi->edtAppID->text());
    if (FUi->edtRedirectUri->isEnabled())
        settings.SetRedirectUri(FUi->edtRedirectUri->text());
    if (FUi->edtServiceKey->isEnabled())
        settings.SetServiceKey(FUi->edtServiceKey->text().trimmed());
}

void TSettingsForm::CopyTo(TProgramSettings& settings) const
{
    settings.SetAutoLoad(FUi->cbAutoLoad->isChecked());
    settings.SetShowOnlineNotifications(FUi->cbShowOnlineNotifications->isChecked());
    settings.SetShowOfflineNotifications(FUi->cbShowOfflineNotifications->isChecked());
    settings.SetAudioNotification(FUi->cbAudioNotification->isChecked());
    settings.SetMinimizeOnClose(FUi->cbMinimizeOnClose->isChecked());
    settings.SetUpdateInterval(FUi->udInterval->value());
    settings.SetLanguage(FUi->cbLanguage->currentData().toString());
    settings.SetProxyEnabled(FUi->cbProxyEnabled->isChecked());
    settings.SetProxyHost(FUi->edtProxyHost->text());
    bool isNumber = false;
    // The validator allows only digits, so this mainly catches an empty field or a number too
    // large for int; both are saved as 0.
    const int port = FUi->edtProxyPort->text().toInt(&isNumber);
    settings.SetProxyPort(isNumber ? port : 0);
    settings.SetProxyUsername(FUi->edtProxyUsername->text());
    settings.SetProxyPassword(FUi->edtProxyPassword->text());
    CopyServiceTo(settings);
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (OnShow)
        OnShow(*this);
    // Applied again on each show, after OnShow has placed the dialog.
    UpdateGroups();
}

std::vector<QWidget*> TSettingsForm::BottomControls() const
{
    return {FUi->Bevel1, FUi->Button1, FUi->Button2};
}

// Only a store that failed is spoken of: the line and its room are there only then.
void TSettingsForm::ShowSecretsPlace()
{
    const QString notice = SecretsNotice();
    FUi->lblSecretsPlace->setText(notice);
    FUi->lblSecretsPlace->setVisible(!notice.isEmpty());
    if (notice.isEmpty())
        return;
    // The room is the label's height plus 4 pixels. The service group grows by it, and the bottom
    // controls and the dialog move down by the same amount.
    const int room = FUi->lblSecretsPlace->height() + 4;
    FUi->gbService->resize(FUi->gbService->width(), FUi->gbService->height() + room);
    for (QWidget* below : BottomControls())
        below->move(below->pos() + QPoint(0, room));
    resize(width(), height() + room);
}

void TSettingsForm::cbShowNotificationsClick()
{
    FUi->cbAudioNotification->setEnabled(FUi->cbShowOnlineNotifications->isChecked()
                                         || FUi->cbShowOfflineNotifications->isChecked());
}

// A hidden group takes its height and a gap out of the dialog; what lies below moves up.
void TSettingsForm::UpdateGroups()
{
    const bool proxy = FUi->cbProxyEnabled->isChecked();
    const bool service = FUi->cbModernApi->isChecked();
    FUi->gbProxy->setVisible(proxy);
    FUi->gbService->setVisible(service);
    // Suppose the proxy group is 120 pixels high and hidden while the service group is shown. The
    // dialog is then FSavedHeight minus 130, and both sets of controls move up 130. If both groups
    // are hidden, the service group's height plus 10 comes off as well.
    const int proxyFold = proxy ? 0 : FUi->gbProxy->height() + GroupGap;
    const int serviceFold = service ? 0 : FUi->gbService->height() + GroupGap;
    // A fixed size also keeps the user from resizing the dialog.
    setFixedSize(width(), FSavedHeight - proxyFold - serviceFold);
    // Controls below the proxy group move only by its fold; those at the bottom edge move by both
    // folds.
    for (const auto& [control, place] : FBelowProxy)
        control->move(place - QPoint(0, proxyFold));
    for (const auto& [control, place] : FBottomAnchored)
        control->move(place - QPoint(0, proxyFold + serviceFold));
}

void TSettingsForm::BtnCheckClick()
{
    const QString key = FUi->edtServiceKey->text().trimmed();
    if (key.isEmpty()) {
        ShowCheckResult(tr("Введите сервисный ключ, чтобы проверить его"), true);
        return;
    }
    // An earlier check is abandoned first, so its late answer cannot overwrite this one.
    StopCheck();
    FCheckedUser = std::make_shared<TVKUser>();
    // Only the name and state are shown, so no avatar is fetched.
    FCheckedUser->SetAutoLoadAvatar(false);
    FCheckedUser->OnUpdated = [this](TVKUser& user) {
        ShowCheckResult(user.Name() + QStringLiteral(" — ") + UserStateText(user), false);
    };
    FCheckedUser->OnError = [this](TVKUser& user) { ShowCheckResult(user.ErrorText(), true); };
    ShowCheckResult(tr("Проверка..."), false);
    // Asked with the typed key and the live API version, whatever the API checkbox says.
    FCheckedUser->UpdateInfo(CheckedPage, {Deployment().ApiHost, key, QString(), CurrentHttpOptions(), LiveApiVersion});
}

void TSettingsForm::ShowCheckResult(const QString& text, bool failed)
{
    QPalette colours = palette();
    // Errors are red; other results use the dialog's own palette, which clears an earlier red.
    if (failed)
        colours.setColor(QPalette::WindowText, Qt::red);
    FUi->lblCheckResult->setPalette(colours);
    FUi->lblCheckResult->setText(text);
}

// A check still under way when the dialog goes delivers nothing.
void TSettingsForm::StopCheck()
{
    if (FCheckedUser)
        FCheckedUser->Abandon();
    FCheckedUser.reset();
}
