/*
 * Draws one map at an hour into a MapDrawing, with its people and the player's sprite when asked.
 * If either of those cannot be drawn, it keeps the reason and draws the map again without people.
 */
#include "MapDrawing.h"

#include "GamePicture.h"

MapDrawing drawMap(const maps::MapReader &reader, int group, int number, maps::TimeOfDay time, bool people,
                   maps::Player player)
{
    MapDrawing drawing;
    auto drawn = reader.draw(group, number, time, people);
    if (people) {
        const auto sprite = reader.drawPlayer(group, number, time, player);
        if (drawn.ok() && sprite.ok())
            drawing.player = QImage(sprite.value().rgba.data(), maps::kFramePixels, maps::kFramePixels,
                                    4 * maps::kFramePixels, QImage::Format_RGBA8888)
                                 .copy();
        else {
            // The map's own error wins; the sprite's reason is kept only when the map with people
            // drew.
            drawing.peopleFailure =
                QString::fromStdString(drawn.ok() ? sprite.error().reason : drawn.error().reason);
            drawn = reader.draw(group, number, time);
        }
    }
    if (!drawn.ok()) {
        drawing.failure = QString::fromStdString(drawn.error().reason);
        return drawing;
    }
    // A map whose events cannot be read is still shown, just without event marks.
    if (const auto events = reader.events(group, number); events.ok())
        drawing.events = events.value();
    drawing.picture = imageOf(drawn.value());
    drawing.margin = drawn.value().margin;
    drawing.brokenConnections = drawn.value().brokenConnections;
    return drawing;
}
