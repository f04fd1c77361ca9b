#include "WindowLook.h"

#include "support/NicePicture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
class TLinkBehaviour : public QObject {
public:
    TLinkBehaviour(QLabel* label, const QColor& colour, const QColor& hover, std::function<void()> onClick)
        : QObject(label), FColour(colour), FHover(hover), FOnClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = static_cast<QLabel*>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            SetTextColour(label, FHover);
            break;
        case QEvent::Leave:
            SetTextColour(label, FColour);
            break;
        case QEvent::MouseButtonPress: // a link's click is its own, not the window's
            return FOnClick != nullptr;
        case QEvent::MouseButtonRelease:
            if (FOnClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                FOnClick();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QColor FColour;
    QColor FHover;
    std::function<void()> FOnClick;
};
}

void SetSystemFont(QWidget* window)
{
    // The general UI font of the platform stands for the icon-title font.
    window->setFont(QApplication::font());
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour); // what edit boxes draw their text in
    widget->setPalette(palette);
}

QColor HotTrackColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::Link);
}

QImage ImageForScale(const QString& path, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1) {
        QImage twice = ReadPictureFile(QString(path).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")));
        if (!twice.isNull()) {
            twice.setDevicePixelRatio(2);
            return twice;
        }
    }
    return ReadPictureFile(path);
}

void MakeLink(QLabel* label, const QColor& colour, const QColor& hover, std::function<void()> onClick)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    SetTextColour(label, colour);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(new TLinkBehaviour(label, colour, hover, std::move(onClick)));
}
