// Draws the application icon (an .ico with 2- and 16-colour images, the same three images as PNGs, and PNGs
// for the Linux desktop) and the Credits picture (433 x 233, 24 bits per pixel).

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace {

// Used as the file name of the PNG that main writes into every hicolor size folder.
const QString kAppId = QStringLiteral("org.verindel.Verindel");

// A white window at a slant with a cyan title bar, and a grey pointer at its lower right; in a 32 x 32 grid.
void drawIcon(QPainter &painter, int size, bool smooth)
{
    // Antialiasing is off for the palette images, whose pixels are later mapped to the nearest
    // palette entry. It is on only for the desktop PNGs.
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    // Maps the 32 x 32 grid onto size pixels: at 16 each grid unit is half a pixel, and at 256 it
    // is eight pixels.
    painter.scale(size / 32.0, size / 32.0);
    const QPen outline(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);

    // save and restore limit the translate and shear to the window, so the pointer polygon is
    // drawn in the plain scaled grid.
    painter.save();
    painter.translate(15, 14);
    // With shear(0, -0.2), y becomes y - 0.2x about the window's centre (15, 14). The right edge
    // at x = 12 rises 2.4 units and the left edge at x = -12 drops 2.4 units.
    painter.shear(0, -0.2);
    const QRectF window(-12, -9, 24, 18);
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawRect(window);
    painter.setBrush(Qt::cyan);
    // The title bar is the top 5 of the window's 18 units. It is drawn over the white rectangle
    // with the same outline.
    painter.drawRect(QRectF(window.left(), window.top(), window.width(), 5));
    painter.restore();

    const QPolygonF pointer({{20, 16}, {20, 29}, {23, 26}, {25, 31}, {27, 30}, {25, 25}, {29, 25}});
    painter.setPen(outline);
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawPolygon(pointer);
}

QImage iconImage(int size, bool smooth)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A transparent fill leaves the background at alpha 0, which inPalette sends to the
    // transparent index.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawIcon(painter, size, smooth);
    return image;
}

// The 16 colours every colour display of the icon's age had.
const std::array<QRgb, 16> kVgaColours = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
const std::array<QRgb, 2> kMonoColours = {0xFF000000, 0xFFFFFFFF};

// Squared RGB distance, with alpha ignored. The strict < keeps the lowest index on a tie. A grey
// of 0x808080 gives index 8 at distance 0. The largest possible distance, 3 x 255 x 255 = 195075,
// fits in an int.
template <std::size_t N> int nearest(const std::array<QRgb, N> &palette, QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (std::size_t i = 0; i < N; ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void putLe16(QByteArray &bytes, int value)
{
    // Writes the low byte first, as the DIB and ICO formats need; only the low 16 bits of value
    // are written.
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void putLe32(QByteArray &bytes, quint32 value)
{
    putLe16(bytes, int(value & 0xFFFF));
    putLe16(bytes, int(value >> 16));
}

// An icon image in the palette's colours, each pixel its index; transparent pixels take index N, past the
// palette.
template <std::size_t N> QImage inPalette(const QImage &image, const std::array<QRgb, N> &palette)
{
    QImage indexed(image.size(), QImage::Format_Indexed8);
    QList<QRgb> colours(palette.begin(), palette.end());
    // The colour table holds N entries plus a transparent one at index N, 17 entries for the VGA
    // palette. That extra entry is never written into the DIB.
    colours.append(qRgba(0, 0, 0, 0));
    indexed.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // On two colours only the white window stays white; everything drawn on it turns black.
            const int index = qAlpha(pixel) < 128 ? int(N)
                              : N == 2        ? (nearest(kVgaColours, pixel) == 15 ? 1 : 0)
                                              : nearest(palette, pixel);
            indexed.setPixel(x, y, uint(index));
        }
    }
    return indexed;
}

// One icon image as a bottom-up DIB: header, palette, colour indices, then the transparency mask.
template <std::size_t N> QByteArray iconDib(const QImage &image, const std::array<QRgb, N> &palette)
{
    const QImage indexed = inPalette(image, palette);
    const int bits = N == 2 ? 1 : 4;
    const int size = image.width();
    // Rows are padded to 32 bits. At size 32 and 4 bits a row is (128 + 31) / 32 * 4 = 16 bytes.
    // At size 16 a row is 8 bytes and a mask row is 4 bytes.
    const int colourRow = ((size * bits + 31) / 32) * 4;
    const int maskRow = ((size + 31) / 32) * 4;
    QByteArray colours(colourRow * size, '\0');
    QByteArray mask(maskRow * size, '\0');
    for (int y = 0; y < size; ++y) {
        // DIB rows are stored bottom-up, so image row 0 goes to the last stored row.
        const int row = size - 1 - y;
        for (int x = 0; x < size; ++x) {
            const int index = indexed.pixelIndex(x, y);
            if (index == int(N)) {
                // Mask bits run from the high bit down; a set bit marks a transparent pixel, whose
                // colour bits stay zero.
                mask[row * maskRow + x / 8] = char(mask[row * maskRow + x / 8] | (0x80 >> (x % 8)));
                continue;
            }
            const int bit = x * bits;
            // Pixels are packed from the high bits. At 4 bits, x = 3 is bit 12: byte 1 with shift
            // 0, the low nibble. At 1 bit, x = 3 gets shift 4.
            const int shift = 8 - bits - bit % 8;
            colours[row * colourRow + bit / 8] = char(colours[row * colourRow + bit / 8] | (index << shift));
        }
    }
    QByteArray dib;
    putLe32(dib, 40);
    putLe32(dib, quint32(size));
    // The height is doubled because an icon's DIB counts the colour rows and the mask rows
    // together.
    putLe32(dib, quint32(size * 2));
    putLe16(dib, 1);
    putLe16(dib, bits);
    putLe32(dib, 0);
    putLe32(dib, quint32(colours.size() + mask.size()));
    putLe32(dib, 0);
    putLe32(dib, 0);
    // Only the N real colours are counted and written; the transparent index appears only where
    // the mask bit is set.
    putLe32(dib, N);
    putLe32(dib, 0);
    // Each palette entry is blue, green, red, then a zero byte.
    for (const QRgb colour : palette)
        dib.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour))).append('\0');
    return dib + colours + mask;
}

QByteArray icoFile()
{
    struct Entry {
        int size;
        int colours;
        QByteArray dib;
    };
    // The directory and the DIBs that follow it keep this order: 32 px with 2 colours, 32 px with
    // 16, then 16 px with 16.
    const Entry entries[] = {{32, 2, iconDib(iconImage(32, false), kMonoColours)},
                             {32, 16, iconDib(iconImage(32, false), kVgaColours)},
                             {16, 16, iconDib(iconImage(16, false), kVgaColours)}};
    QByteArray ico;
    putLe16(ico, 0);
    putLe16(ico, 1);
    putLe16(ico, int(std::size(entries)));
    // The 6-byte header plus 16 bytes per entry puts the first DIB at byte 54; each later offset
    // adds the previous DIB's size.
    quint32 offset = 6 + 16 * std::size(entries);
    for (const Entry &entry : entries) {
        // Width, height and colour count are single bytes, followed by a zero reserved byte.
        ico.append(char(entry.size)).append(char(entry.size)).append(char(entry.colours)).append('\0');
        putLe16(ico, 1);
        putLe16(ico, entry.colours == 2 ? 1 : 4);
        putLe32(ico, quint32(entry.dib.size()));
        putLe32(ico, offset);
        offset += quint32(entry.dib.size());
    }
    for (const Entry &entry : entries)
        ico += entry.dib;
    return ico;
}

QFont creditsFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QImage creditsPicture()
{
    struct Thanks {
        const char *name;
        const char *reason;
    };
    const Thanks thanks[] = {
        {"Qt 6", "the widget toolkit every window is built with"},
        {"pret/pokegold", "where the US images keep the start data"},
        {"Narishma-gb/pokesilver", "the same for the Japanese images"},
        {"GCC, CMake, Ninja", "the tools that build this program"},
        {"Debian", "the system it is built and tested on"},
    };

    // 24-bit RGB with no alpha, filled white; main saves it as a BMP.
    QImage image(433, 233, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setFont(creditsFont(16, true));
    painter.setPen(QColor(0, 0, 192));
    painter.drawText(QRect(0, 8, 433, 22), Qt::AlignCenter, QStringLiteral("Verindel gives thanks to"));

    const QRect list(12, 38, 409, 128);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(list);
    painter.setPen(Qt::black);
    const int lineHeight = 22;
    for (std::size_t i = 0; i < std::size(thanks); ++i) {
        // The five lines start 10 pixels into the list and are 22 pixels apart. The last line ends
        // at 38 + 10 + 110 = 158, inside the frame's bottom edge.
        const int top = list.top() + 10 + static_cast<int>(i) * lineHeight;
        painter.setFont(creditsFont(12, true));
        // The name is right-aligned in x 20 to 170, the bar is centred in 172 to 184, and the
        // reason starts at 186.
        painter.drawText(QRect(20, top, 150, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromUtf8(thanks[i].name));
        painter.setFont(creditsFont(12, false));
        painter.drawText(QRect(172, top, 12, lineHeight), Qt::AlignCenter, QStringLiteral("|"));
        painter.drawText(QRect(186, top, 230, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(thanks[i].reason));
    }

    painter.setFont(creditsFont(12, false));
    painter.drawText(QRect(0, 176, 433, 20), Qt::AlignCenter,
                     QStringLiteral("Keep a copy of your image before you save."));
    painter.drawText(QRect(0, 198, 433, 20), Qt::AlignCenter,
                     QStringLiteral("Have fun starting somewhere new!"));
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate lets a shorter file replace a longer one. The call succeeds only when every byte
    // was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    // Created before the argument check, because the painting and fonts below need the GUI
    // application object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-resources OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Each later result is combined as "&& ok", with the call first, so every file is still
    // attempted after one fails.
    bool ok = writeFile(out.filePath(QStringLiteral("verindel.ico")), icoFile());
    // The same three images as PNG files, which the program decodes without an image plugin.
    ok = inPalette(iconImage(32, false), kMonoColours).save(out.filePath(QStringLiteral("verindel-32-2.png"))) && ok;
    ok = inPalette(iconImage(32, false), kVgaColours).save(out.filePath(QStringLiteral("verindel-32-16.png"))) && ok;
    ok = inPalette(iconImage(16, false), kVgaColours).save(out.filePath(QStringLiteral("verindel-16-16.png"))) && ok;
    ok = creditsPicture().save(out.filePath(QStringLiteral("credits.bmp")), "BMP") && ok;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        // mkpath creates the nested icons/hicolor/NxN/apps folders; a failure only clears ok.
        ok = out.mkpath(folder) && ok;
        ok = iconImage(size, true)
                 .save(out.filePath(folder + QLatin1Char('/') + kAppId + QStringLiteral(".png")))
             && ok;
    }
    if (!ok)
        std::fprintf(stderr, "draw-resources: could not write every file\n");
    // The exit status is 0 when every file was written, 1 when any failed, and 2 for a wrong
    // argument count.
    return ok ? 0 : 1;
}
