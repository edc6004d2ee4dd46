#include "Form.h"

#include "desktop/LastFrame.h"

TForm::TForm(QWidget *parent) : QWidget(parent) {}

TForm::~TForm()
{
    // Hidden with its last frame answered, before QWidget's own destructor hides it.
    const LastFrameWait settled(this);
    QWidget::setVisible(false);
}

void TForm::setVisible(bool visible)
{
    const LastFrameWait settled(visible ? nullptr : this);
    QWidget::setVisible(visible);
}
