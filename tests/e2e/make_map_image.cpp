// Writes the synthetic image with readable maps that the end-to-end test opens.
// Usage: make_map_image FILE
#include "SyntheticMaps.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_map_image FILE\n");
        return 2;
    }
    const synthetic::maps::Bytes image = synthetic::maps::mapImage();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    return out ? 0 : 1;
}
