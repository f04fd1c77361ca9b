#pragma once

#include <QColor>
#include <QImage>
#include <functional>

class QLabel;
class QWidget;

// The blue of every link, and the greys of the account panel's small links.
inline const QColor LinkColour(0x3F, 0x66, 0x90);
inline const QColor GreyLinkColour(0x99, 0x99, 0x99);
inline const QColor GreyLinkHoverColour(0x66, 0x66, 0x66);

// How two colours contrast, as the web's accessibility guideline measures it: from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// A background of a dark scheme: what the designed colours are adapted to.
bool DarkBackground(const QColor& background);
// A designed colour as drawn on a background: itself on a light one; on a dark one (a dark
// scheme), the same hue made light enough to read at the ratio. One rule for every text colour
// of the program, so that a dark palette gets the same design.
QColor ReadableOn(const QColor& designed, const QColor& background, double ratio = 4.5);
// A rich text's links take the application's link colour, not the label's: each link of the text
// is given the blue of every link, made readable on the widget's background.
QString WithReadableLinks(const QString& html, const QWidget* on);

// The desktop's own interface font in place of the designed one.
void SetSystemFont(QWidget* window);
void SetTextColour(QWidget* widget, const QColor& colour);
// The colour of what is under the mouse (the system's hot-track colour).
QColor HotTrackColour(const QWidget* widget);

// The picture at path, or its twice-as-large twin "name@2x.png" on a screen of scale above 1,
// marked so that it is drawn at the same size, sharp.
QImage ImageForScale(const QString& path, qreal devicePixelRatio);

// Makes a label act as a link: underlined, a hand cursor, colour, hover colour under the mouse,
// and onClick (when given) on a left click. The label keeps its font's face and size.
void MakeLink(QLabel* label, const QColor& colour, const QColor& hover, std::function<void()> onClick = {});
