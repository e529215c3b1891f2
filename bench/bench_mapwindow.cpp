// Measures the Map window: moving the start's frame on the largest map against drawing that map, both with
// the repaint that follows, on the offscreen platform. A ratio well below 1 means that moving the frame does
// not draw, scale or upload the picture again.
// Usage: bench_mapwindow [--image FILE]  (without an image, the synthetic one)

#include "FakeDesktop.h"
#include "MapReader.h"
#include "MapWindow.h"
#include "Measure.h"
#include "RomPatcher.h"
#include "SyntheticMaps.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

fields::FieldTexts at(int group, int number, int x, int y)
{
    return {QString::number(group), QString::number(number), QString::number(x), QString::number(y), {}};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    image::ImageBytes bytes;
    if (argc == 3 && std::strcmp(argv[1], "--image") == 0)
        bytes = rom::readStartData(argv[2]).image;
    else
        bytes = image::ImageBytes(synthetic::maps::mapImage());
    auto opened = maps::MapReader::fromImage(std::move(bytes));
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.error().reason.c_str());
        return 1;
    }
    const auto reader = std::make_shared<const maps::MapReader>(std::move(opened.value()));
    int group = 0, number = 0, largest = 0;
    for (int g = 1; g <= maps::layout::kGroupCount; ++g) {
        for (int n = 1; n <= reader->mapCount(g); ++n) {
            const auto size = reader->size(g, n);
            if (size.ok() && size.value().widthBlocks * size.value().heightBlocks > largest) {
                largest = size.value().widthBlocks * size.value().heightBlocks;
                group = g;
                number = n;
            }
        }
    }
    // Another map to come from, so that every round draws the largest one anew.
    const int other = reader->mapCount(group) > 1 ? (number == 1 ? 2 : 1) : number;

    FakeDesktop desktop;
    QWidget owner;
    MapWindow window(&owner, desktop);
    window.setMaps(reader, {}, maps::Release::goldSilver(), {});
    // As the main window does: the start judged once for the note and the window.
    const auto show = [&](const fields::FieldTexts &texts) {
        window.showLocation(texts, doc::judgedStart(texts, reader.get(), maps::TimeOfDay::Day), std::nullopt);
    };
    show(at(group, number, 0, 0));
    window.open({});
    QApplication::processEvents();

    const int rounds = 100;
    int step = 0;
    const double moving = bench::microseconds(
        [&] {
            show(at(group, number, ++step % 2, 0));
            QApplication::processEvents();
        },
        rounds);
    const double drawing = bench::microseconds(
        [&] {
            show(at(group, other, 0, 0));
            show(at(group, number, 0, 0));
            QApplication::processEvents();
        },
        rounds / 10);

    std::printf("baseline: drawing map %d/%d (%d blocks) anew and showing it (%.1f us)\n", group, number,
                largest, drawing);
    std::printf("%-36s %6.3f  (%.1f us)\n", "moving the start's frame on it", moving / drawing, moving);
    return 0;
}
