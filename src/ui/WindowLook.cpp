/*
 * Colour, link and picture helpers shared by the windows. ReadableOn keeps a designed colour as it
 * is on a light background; on a dark one it raises the colour's HSL lightness until the contrast
 * ratio against the background is reached. The text-colour, link and rich-text helpers pass their
 * colours through it. MakeLink turns a label into a link through an event filter that recolours on
 * hover and on palette change and runs a click callback.
 */
#include "WindowLook.h"

#include "support/NicePicture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {
QColor Background(const QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

class TLinkBehaviour : public QObject {
public:
    // Parented to the label, so it is deleted with the label; the starting colour is set at once
    // rather than on the first event.
    TLinkBehaviour(QLabel* label, const QColor& colour, const QColor& hover, std::function<void()> onClick)
        : QObject(label), FColour(colour), FHover(hover), FOnClick(std::move(onClick))
    {
        SetTextColour(label, ReadableOn(FColour, Background(label)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed only on its own label, so the watched object is always that label.
        auto* label = static_cast<QLabel*>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            SetTextColour(label, ReadableOn(FHover, Background(label)));
            break;
        case QEvent::Leave:
        // A new application palette may change the background, so the colour is worked out again.
        case QEvent::ApplicationPaletteChange:
            SetTextColour(label, ReadableOn(FColour, Background(label)));
            break;
        case QEvent::MouseButtonPress: // a link's click is its own, not the window's
            // The press is swallowed only when a callback exists, which keeps it from reaching the
            // window; a link without one lets it pass.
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

namespace {
double Linear(double channel)
{
    // Converts an sRGB channel to linear light, as the WCAG luminance formula defines it.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    // Lighter over darker, each plus 0.05: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and
    // equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool DarkBackground(const QColor& background)
{
    // Uses HSL lightness, which runs from 0 to 1.
    return background.lightnessF() < 0.5;
}

QColor ReadableOn(const QColor& designed, const QColor& background, double ratio)
{
    if (!DarkBackground(background))
        return designed;
    QColor colour = designed.toHsl();
    // Steps of 0.02 until the ratio is met or lightness reaches 1; starting at 0.3 that takes at
    // most 35 steps, and at 1 the colour is white whatever the ratio.
    for (float lightness = colour.lightnessF(); lightness < 1 && ContrastRatio(colour, background) < ratio;) {
        lightness = std::min(1.0F, lightness + 0.02F);
        colour.setHslF(colour.hslHueF(), colour.hslSaturationF(), lightness);
    }
    return colour.toRgb();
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

QString WithReadableLinks(const QString& html, const QWidget* on)
{
    const QString colour = ReadableOn(LinkColour, Background(on)).name();
    // The style goes only into anchors written exactly as "<a href="; the input itself is left
    // unchanged, because a copy is edited.
    return QString(html).replace(QStringLiteral("<a href="), QStringLiteral("<a style=\"color:%1\" href=").arg(colour));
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
            // The ratio is set to 2 whatever the screen's ratio, so the picture is drawn at the 1x
            // picture's logical size.
            twice.setDevicePixelRatio(2);
            return twice;
        }
    }
    return ReadPictureFile(path);
}

void MakeLink(QLabel* label, const QColor& colour, const QColor& hover, std::function<void()> onClick)
{
    QFont font = label->font();
    // Only the underline changes; the face and size stay.
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(new TLinkBehaviour(label, colour, hover, std::move(onClick)));
}
