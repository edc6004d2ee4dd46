#pragma once

#include <QWidget>

// A top-level window of the program. What every such window needs of the platform, and
// no form's own design should carry, lives here: today, that it ends in an order Qt's
// Wayland client survives (LastFrame.h).
class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;
    // Hidden only once its last frame has been answered.
    void setVisible(bool visible) override;
};
