#pragma once

#include <QLayout>
#include <QList>

// A row of controls docked in a window. A control whose width is fixed (its minimum and
// maximum widths agree) keeps that width against the right edge, with the fixed controls
// laid out after it to its right; the others share what is left from the left edge, down
// to nothing. Every control takes the whole height. In a window narrower than the fixed
// controls they still end at the right edge, and their left part lies outside it.
class TDockLayout : public QLayout
{
public:
    explicit TDockLayout(QWidget *parent = nullptr);
    ~TDockLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    static bool docked(const QLayoutItem *item);
    static void place(QLayoutItem *item, QRect rect);

    QList<QLayoutItem *> FItems;
};
