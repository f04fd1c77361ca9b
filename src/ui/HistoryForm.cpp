/*
 * A dialog with one person's online history over the last 30 days: the chart and a button that
 * saves the sessions as CSV. The constructor hands the history read to RunThenDeliver, tied to the
 * dialog through AliveWhile; Delivered gives the sessions to the chart and keeps them for export.
 * The export button stays disabled until then.
 */
#include "HistoryForm.h"

#include "HistoryChart.h"
#include "WindowLook.h"
#include "app/HistoryStore.h"
#include "base/Exception.h"
#include "base/FileWriter.h"
#include "base/Worker.h"
#include "support/Clock.h"
#include "support/ErrorBox.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qint64 ShownDays = 30;
}

THistoryForm::THistoryForm(const QString& name, qint64 profileId, const QString& historyFile, QWidget* parent)
    : QDialog(parent), FName(name), FChart(new THistoryChart(this))
{
    setWindowTitle(tr("История: %1").arg(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetSystemFont(this);
    auto* buttons = new QDialogButtonBox(this);
    FExport = buttons->addButton(tr("Сохранить в CSV..."), QDialogButtonBox::ActionRole);
    FExport->setEnabled(false);
    buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole);
    connect(FExport, &QPushButton::clicked, this, &THistoryForm::ExportClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FChart);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // 30 days back from now: 30 × 86400 = 2592000 seconds.
    const qint64 from = Now().toSecsSinceEpoch() - ShownDays * 24 * 3600;
    RunThenDeliver<TOnlineSessions>(
        AliveWhile(this),
        [historyFile, profileId, from] {
            try {
                return THistoryStore(historyFile).Sessions(profileId, from);
            } catch (const Exception&) {
                return TOnlineSessions(); // no history yet reads as an empty one
            }
        },
        [this](TOnlineSessions& sessions) { Delivered(sessions); });
}

void THistoryForm::Delivered(const TOnlineSessions& sessions)
{
    // Kept so ExportCsv writes exactly what the chart shows.
    FSessions = sessions;
    FLoaded = true;
    FChart->SetSessions(sessions, Now());
    FExport->setEnabled(true);
}

// A failure is shown over the window that opened the dialog, which may be closed by then.
void THistoryForm::ExportCsv(const QString& path)
{
    // With no parent, the dialog itself owns the error box.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    WriteFileLater(path, SessionsCsv(FSessions), std::nullopt, owner,
                   [owner](const QString& message) { ShowErrorBox(owner, message); });
}

void THistoryForm::ExportClick()
{
    // The file is offered under the person's name with ".csv" added.
    const QString path = QFileDialog::getSaveFileName(this, tr("Сохранение истории"), FName + ".csv",
                                                      QStringLiteral("CSV (*.csv)"));
    // A cancelled file dialog returns an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    ExportCsv(path);
}

void THistoryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (OnShow)
        OnShow(*this);
}
