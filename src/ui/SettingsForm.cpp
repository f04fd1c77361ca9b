#include "SettingsForm.h"

#include "ui_SettingsForm.h"

#include "FitToFont.h"
#include "WindowLook.h"
#include "support/ProgramSettings.h"

#include <QRegularExpressionValidator>

namespace {
constexpr int ProxyGroupGap = 10;
}

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TSettingsForm>())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    FUi->edtProxyPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    FUi->edtProxyPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // A change made by code counts as a click: the rules hold while the controls are filled too.
    connect(FUi->cbShowOnlineNotifications, &QCheckBox::toggled, this, &TSettingsForm::cbShowNotificationsClick);
    connect(FUi->cbShowOfflineNotifications, &QCheckBox::toggled, this, &TSettingsForm::cbShowNotificationsClick);
    connect(FUi->cbProxyEnabled, &QCheckBox::toggled, this, &TSettingsForm::UpdateProxyGroup);
    connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->Button2, &QPushButton::clicked, this, &QDialog::reject);

    SetSystemFont(this);
    cbShowNotificationsClick();
    FitToFont(this);
    FSavedHeight = height();
    for (QWidget* anchored : {static_cast<QWidget*>(FUi->Bevel1), static_cast<QWidget*>(FUi->Button1),
                              static_cast<QWidget*>(FUi->Button2)})
        FBottomAnchored.push_back({anchored, anchored->pos()});
    UpdateProxyGroup();
}

TSettingsForm::~TSettingsForm() = default;

void TSettingsForm::CopyFrom(const TProgramSettings& settings)
{
    FUi->cbAutoLoad->setChecked(settings.AutoLoad());
    FUi->cbShowOnlineNotifications->setChecked(settings.ShowOnlineNotifications());
    FUi->cbShowOfflineNotifications->setChecked(settings.ShowOfflineNotifications());
    FUi->cbAudioNotification->setChecked(settings.AudioNotification());
    FUi->cbMinimizeOnClose->setChecked(settings.MinimizeOnClose());
    FUi->udInterval->setValue(settings.UpdateInterval());
    FUi->cbProxyEnabled->setChecked(settings.ProxyEnabled());
    FUi->edtProxyHost->setText(settings.ProxyHost());
    FUi->edtProxyPort->setText(QString::number(settings.ProxyPort()));
    FUi->edtProxyUsername->setText(settings.ProxyUsername());
    FUi->edtProxyPassword->setText(settings.ProxyPassword());
}

void TSettingsForm::CopyTo(TProgramSettings& settings) const
{
    settings.SetAutoLoad(FUi->cbAutoLoad->isChecked());
    settings.SetShowOnlineNotifications(FUi->cbShowOnlineNotifications->isChecked());
    settings.SetShowOfflineNotifications(FUi->cbShowOfflineNotifications->isChecked());
    settings.SetAudioNotification(FUi->cbAudioNotification->isChecked());
    settings.SetMinimizeOnClose(FUi->cbMinimizeOnClose->isChecked());
    settings.SetUpdateInterval(FUi->udInterval->value());
    settings.SetProxyEnabled(FUi->cbProxyEnabled->isChecked());
    settings.SetProxyHost(FUi->edtProxyHost->text());
    bool isNumber = false;
    const int port = FUi->edtProxyPort->text().toInt(&isNumber);
    settings.SetProxyPort(isNumber ? port : 0);
    settings.SetProxyUsername(FUi->edtProxyUsername->text());
    settings.SetProxyPassword(FUi->edtProxyPassword->text());
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (OnShow)
        OnShow(*this);
    UpdateProxyGroup();
}

void TSettingsForm::cbShowNotificationsClick()
{
    FUi->cbAudioNotification->setEnabled(FUi->cbShowOnlineNotifications->isChecked()
                                         || FUi->cbShowOfflineNotifications->isChecked());
}

void TSettingsForm::UpdateProxyGroup()
{
    const bool enabled = FUi->cbProxyEnabled->isChecked();
    FUi->gbProxy->setVisible(enabled);
    setFixedSize(width(), enabled ? FSavedHeight : FSavedHeight - FUi->gbProxy->height() - ProxyGroupGap);
    PlaceAnchoredControls();
}

// The line and the buttons keep their distance from the bottom edge.
void TSettingsForm::PlaceAnchoredControls()
{
    for (const auto& [control, place] : FBottomAnchored)
        control->move(place + QPoint(0, height() - FSavedHeight));
}
