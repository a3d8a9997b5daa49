#pragma once
// A picture control: shows one picture at its top-left corner, transparent where the picture is.
// Like a bitmap static it takes the picture's size when given one; moving it later sets the size
// given. With ctlstyle::Notify a click reaches the page as the command with its id; without it
// the pointer passes through to whatever lies below.

#include <QPixmap>
#include <QWidget>

class CPicture : public QWidget {
    Q_OBJECT
public:
    CPicture() = default;

    void Create(unsigned style, const QRect& rect, QWidget* parent, int id);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
};
