/*
 * Shows the play session's frames: each one is copied into an image and painted centred on black
 * at the largest whole scale that fits. The held frame is also what Save Screen writes.
 */
#include "GameScreen.h"

#include "PlayProtocol.h"

#include <QPainter>

#include <algorithm>

GameScreen::GameScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gameScreen"));
    setMinimumSize(play::kScreenWidth, play::kScreenHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GameScreen::showFrame(const QByteArray &screen)
{
    // The QImage constructor over external bytes does not own them, so copy() detaches the frame
    // from the byte array.
    m_frame = QImage(reinterpret_cast<const uchar *>(screen.constData()), play::kScreenWidth,
                     play::kScreenHeight, QImage::Format_RGBX8888)
                  .copy();
    update();
}

void GameScreen::clear()
{
    m_frame = QImage();
    update();
}

int GameScreen::scale() const
{
    // The smaller of both whole ratios: a widget 3.5 screens wide and 2.2 screens tall gives 2;
    // never below 1.
    return std::max(1, std::min(width() / play::kScreenWidth, height() / play::kScreenHeight));
}

QSize GameScreen::sizeHint() const
{
    return QSize(play::kScreenWidth, play::kScreenHeight) * 3;
}

void GameScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The black fill covers everything around the frame, as WA_OpaquePaintEvent requires.
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QSize shown = m_frame.size() * scale();
    // The offsets halve the leftover space on each side.
    painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                      m_frame);
}
