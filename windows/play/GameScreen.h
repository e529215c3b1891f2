#pragma once

#include <QImage>
#include <QWidget>

// The game's screen at the largest whole scale that fits, never blurred; black until the first frame.
class GameScreen final : public QWidget {
    Q_OBJECT

public:
    explicit GameScreen(QWidget *parent);

    // One screen, as the play session hands it over.
    void showFrame(const QByteArray &screen);
    void clear();
    const QImage &frame() const { return m_frame; }
    int scale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
};
