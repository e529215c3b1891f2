#pragma once

#include "OpenedImage.h"
#include "ProjectSources.h"

#include <QString>

#include <optional>

// The file operations both faces run, the window's file commands and the command line, each with the one
// sentence both show.
namespace doc {

// Where an operation ended, in the words shown for it.
struct Said {
    bool done = false;
    QString sentence;
};

// The sentence for an image that would not load.
QString loadFailure(const QString &path, const std::string &reason);
// Saves the values into the image.
Said saveImage(OpenedImage &document, const fields::StartValues &values);
// Why no patch can be made of the image; none where one can.
std::optional<QString> patchRefusal(const OpenedImage &document);
// Why a patch cannot be saved under this name; none where it can.
std::optional<QString> patchNameRefusal(const QString &patchPath);
// Writes a patch of the values, in the format its name asks for, to patchPath.
Said savePatch(const OpenedImage &document, const fields::StartValues &values, const QString &patchPath);
// The start and the money of a project's sources, as the boxes take them.
fields::StartValues heldBySources(const sources::Project &project);
// Where the sources' money is more than the money box holds, the sentence that says what it holds instead;
// empty elsewhere.
QString moneyOverTheBox(const sources::Project &project);
// A project's built image, holding its sources' values so that its game plays them; or none, with the
// sentence that says why: nothing current was built (an empty path), or the image would not load.
struct BuiltImage {
    std::optional<OpenedImage> image;
    QString whyNone;
};
BuiltImage openBuiltImage(const sources::Project &project, const QString &imagePath);
// Writes the start and the money into a project's sources.
Said saveProject(sources::Project &project, const rom::StartLocation &start, std::uint32_t money);
// A project is its sources: a patch is made of an image.
QString projectPatchRefusal(const QString &folder);

} // namespace doc
