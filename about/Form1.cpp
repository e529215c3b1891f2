/*
 * Builds the Credits window: a fixed 433 by 233 tool window filled by one label showing the
 * credits bitmap from the resources, with accessible text giving what the picture says.
 */
#include "Form1.h"

#include <QLabel>
#include <QPixmap>

// The hints leave only a title and close button, and the fixed-size dialog hint keeps the frame
// from being resized.
Form1::Form1(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Credits"));
    setFixedSize(433, 233);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label spans the whole client area, matching the fixed size set above.
    Image1->setGeometry(0, 0, 433, 233);
    Image1->setPixmap(QPixmap(QStringLiteral(":/credits.bmp")));
    Image1->setAccessibleName(QStringLiteral("Credits"));
    // What the picture says, for those who cannot see it.
    Image1->setAccessibleDescription(QStringLiteral(
        "Verindel gives thanks to: Qt 6, the widget toolkit every window is built with; pret/pokegold, where "
        "the US images keep the start data; Narishma-gb/pokesilver, the same for the Japanese images; GCC, "
        "CMake, Ninja, the tools that build this program; Debian, the system it is built and tested on. Keep "
        "a copy of your image before you save. Have fun starting somewhere new!"));
}
