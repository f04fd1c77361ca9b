#include "AboutForm.h"

#include "ui_AboutForm.h"

#include "FitToFont.h"
#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "support/DisplayVersion.h"
#include "support/NicePicture.h"
#include "support/OpenBrowser.h"
#include "support/ProgramSettings.h"

#include <QIcon>
#include <QMouseEvent>

namespace {
const QColor TitleColour(11, 17, 23);
const QColor GuidColour(91, 91, 91);
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TAboutForm>())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // The page's white is the scheme's base: white on a light one, dark on a dark one.
    QPalette colours = palette();
    const QColor page = colours.color(QPalette::Base);
    colours.setColor(QPalette::Window, page);
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    setPalette(colours);
    setAutoFillBackground(true);
    const QPoint buttonFromCorner = QPoint(width(), height()) - FUi->Button1->pos();

    FUi->urlSite->setText(Deployment().ProgramSiteUrl);
    FUi->urlGroup->setText(Deployment().GroupUrl);
    SetSystemFont(this);
    SetTextColour(FUi->Label1, ReadableOn(TitleColour, page));
    SetTextColour(FUi->edtGuid, ReadableOn(GuidColour, page));
    for (QLabel* link : {FUi->urlSite, FUi->urlGroup}) {
        link->setFont(font());
        MakeLink(link, LinkColour, HotTrackColour(this), [this, link] { OpenUrlAsync(this, link->text()); });
        link->adjustSize();
    }
    FUi->lblVersion->setText(FUi->lblVersion->text() + DisplayVersion());
    FUi->edtGuid->setText(Settings->ProgramID());
    FUi->edtGuid->setCursorPosition(0);
    FUi->edtGuid->installEventFilter(this);
    connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::accept);
    ShowLogo();

    FitToFont(this);
    FUi->Button1->move(QPoint(width(), height()) - buttonFromCorner);
    setFixedSize(size());
}

TAboutForm::~TAboutForm() = default;

// Drawn from the size that matches the screen's scale, so it stays sharp.
void TAboutForm::ShowLogo()
{
    QIcon logo;
    logo.addPixmap(QPixmap::fromImage(ReadPictureFile(QStringLiteral(":/logo/peerglow-128.png"))));
    logo.addPixmap(QPixmap::fromImage(ReadPictureFile(QStringLiteral(":/logo/peerglow-256.png"))));
    FUi->Image1->setPixmap(logo.pixmap(FUi->Image1->size(), devicePixelRatio()));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (OnShow)
        OnShow(*this);
}

// A click on the background, the logo or a plain label lets go of the ID's selection.
void TAboutForm::mousePressEvent(QMouseEvent* event)
{
    FUi->edtGuid->deselect();
    QDialog::mousePressEvent(event);
}

// The first click in the ID selects it whole; a click while it is selected is the box's own.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FUi->edtGuid) {
        if (event->type() == QEvent::MouseButtonPress)
            FGuidWasSelected = FUi->edtGuid->hasSelectedText();
        else if (event->type() == QEvent::MouseButtonRelease && !FGuidWasSelected)
            FUi->edtGuid->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}
