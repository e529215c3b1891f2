#include "Form1.h"

#include <QLabel>
#include <QPixmap>

Form1::Form1(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Credits"));
    setFixedSize(433, 233);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 433, 233);
    Image1->setPixmap(QPixmap(QStringLiteral(":/credits.bmp")));
}
