#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

// The Town Map's screen at a whole-number zoom, pixels kept sharp, with the spawn points marked: the zoom
// asked for, or the largest whole one its room holds, up to kLargestZoom. The mouse and the keys pick
// landmarks: hovering names one, a click or Enter picks it, a double-click takes its first map; the arrow
// keys move the cursor, Ctrl+Tab switches the region.
class TownMapView : public QWidget {
    Q_OBJECT

public:
    struct Landmark {
        int id;
        QPoint point; // on the 160 × 144 screen
        QString name;
    };

    static constexpr int kLargestZoom = 4;

    explicit TownMapView(QWidget *parent);

    void setScreen(const QImage &screen);
    // The size it asks for; the zoom shown follows the room it is given.
    void setZoom(int zoom);
    int shownZoom() const;
    // Those the mouse can pick: the shown region's.
    void setLandmarks(std::vector<Landmark> landmarks);
    void setSpawnMarks(std::vector<QPoint> points);
    QSize sizeHint() const override;

signals:
    void landmarkHovered(std::optional<int> id);
    void landmarkPicked(int id);
    void landmarkTaken(int id);
    void cursorMoved(int steps); // +1 up the game's order, −1 down
    void cursorPicked();
    void regionSwitched();
    void zoomShown(int zoom);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<int> landmarkAt(QPointF position) const;

    QImage m_screen;
    int m_zoom = 2;
    std::vector<Landmark> m_landmarks;
    std::vector<QPoint> m_spawnMarks;
    std::optional<int> m_hovered;
};
