/*
 * Wraps a painted picture's packed RGB bytes, three per pixel, as a QImage, then copies them so
 * the image owns its pixels.
 */
#include "GamePicture.h"

QImage imageOf(const maps::MapPicture &picture)
{
    return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888)
        .copy();
}
