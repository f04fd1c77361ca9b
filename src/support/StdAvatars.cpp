/*
 * Builds the shared list of the four standard avatar pictures, read from resources in fixed order.
 */
#include "StdAvatars.h"

#include "NicePicture.h"

TDefaultImageList LoadStdAvatars()
{
    auto list = std::make_shared<QList<QImage>>();
    for (const char* name : {"camera", "dog_sunglasses", "dog_crossed", "jester"})
        list->append(ReadPictureFile(QStringLiteral(":/avatars/%1.png").arg(QLatin1String(name))));
    return list;
}
