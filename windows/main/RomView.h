#pragma once

#include "FieldRules.h"
#include "OpenedImage.h"

#include <QString>

// What the file commands need of a window: somewhere to show the loaded image, and the texts to save.
class RomView {
public:
    virtual void enterRomLoaded() = 0;
    virtual void showImagePath(const QString &path) = 0;
    virtual void showFileSize(std::uint64_t bytes) = 0;
    virtual void showKind(rom::RomKind kind) = 0;
    virtual void showLocation(const rom::StartLocation &location) = 0;
    // The loaded image's release, and its maps or why they cannot be read.
    virtual void showMaps(const OpenedImage &document) = 0;
    // The image as saved: the start it now holds.
    virtual void showSaved(const OpenedImage &document) = 0;
    virtual fields::FieldTexts fieldTexts() const = 0;

protected:
    ~RomView() = default;
};
