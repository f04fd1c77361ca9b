#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <string>

// A square picture of one colour in a format Qt writes ("PNG", "JPEG"), as a picture server sends it.
inline std::string PictureBytes(QColor colour, const char* format, int size = 50)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

inline std::string PngBytes(QColor colour, int size = 50)
{
    return PictureBytes(colour, "PNG", size);
}
