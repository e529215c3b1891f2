#pragma once

#include "MapPainter.h"

#include <QImage>

// A picture the image's graphics were painted into, as an image of its own.
QImage imageOf(const maps::MapPicture &picture);
