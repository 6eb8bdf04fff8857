#pragma once

#include <QAccessibleWidget>

// How screen readers see the program's own windows, Form1 and the splash:
// as windows named by their title (Qt shows a plain top-level widget as a
// nameless filler), and without the widgets that only decorate, like the
// splash's border lines, which hold nothing to read.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget* window);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Marks a widget as decoration, left out of the tree.
    static void markDecoration(QWidget* widget);

private:
    QList<QWidget*> readableChildren() const;
};
