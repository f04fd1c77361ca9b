/*
 * Decodes pictures with a QImageReader limited to one named format, so that only that format's
 * plugin loads. A stream's format comes from DetectGraphicClass reading its content, and a file's
 * format from its lower-cased extension. Failures raise with the reader's error text, except
 * ReadPictureFile, which returns a null image instead.
 */
#include "NicePicture.h"

#include "GraphicClass.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
QByteArray FormatName(TGraphicClass graphic)
{
    switch (graphic) {
    case TGraphicClass::TIFF: return "tiff";
    case TGraphicClass::BMP: return "bmp";
    case TGraphicClass::JPEG: return "jpeg";
    case TGraphicClass::PNG: return "png";
    case TGraphicClass::GIF: return "gif";
    case TGraphicClass::ICO: return "ico";
    case TGraphicClass::WMF: return "wmf";
    case TGraphicClass::EMF: return "emf";
    // LoadFromStream raises before it would ask for this name.
    case TGraphicClass::None: break;
    }
    return {};
}

// Only the handler of the format named loads: a guess from the content, or asking Qt which
// formats it reads, loads every image plugin there is.
void ReadOnlyAs(QImageReader& reader)
{
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
}

QByteArray Suffix(const QString& path)
{
    // "photo.JPG" gives "jpg".
    return QFileInfo(path).suffix().toLower().toLatin1();
}

QImage Decode(QImageReader& reader)
{
    QImage image;
    if (!reader.read(&image))
        throw Exception(reader.errorString());
    return image;
}
}

void TNicePicture::LoadFromStream(QIODevice& stream)
{
    const TGraphicClass graphic = DetectGraphicClass(stream);
    if (graphic == TGraphicClass::None)
        throw EInvalidGraphic();
    FImage = QImage();
    QImageReader reader(&stream, FormatName(graphic));
    ReadOnlyAs(reader);
    FImage = Decode(reader);
}

void TNicePicture::LoadFromFile(const QString& path)
{
    const QByteArray suffix = Suffix(path);
    FImage = QImage();
    QImageReader reader(path, suffix);
    ReadOnlyAs(reader);
    // Only an unsupported format is reported with the extension; other read failures raise the
    // decoder's own error from Decode.
    if (!reader.canRead() && reader.error() == QImageReader::UnsupportedFormatError)
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(QString::fromLatin1(suffix)));
    FImage = Decode(reader);
}

QImage ReadPictureFile(const QString& path)
{
    QImageReader reader(path, Suffix(path));
    ReadOnlyAs(reader);
    return reader.read();
}
