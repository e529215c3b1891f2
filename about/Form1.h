#pragma once

#include <QWidget>

class QLabel;

// The Credits window: one picture, no behaviour of its own.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget *owner);

private:
    QLabel *Image1;
};
