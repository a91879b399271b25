// The polygon editor ("Piirto"): the outline of a space type drawn by clicking its corners on a
// square drawing area, with a preview. The outline is kept as point text in percent of the area
// (x, a comma, y and a semicolon per corner, the first corner repeated at the end); the window
// edits the text of the field it was opened for and never touches the database.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// The drawing area: a picture of its own size; a press of any button adds a corner there.
class TPolyEditArea : public QWidget {
    Q_OBJECT
public:
    explicit TPolyEditArea(QWidget* parent = nullptr);
    QImage Picture;

signals:
    void Pressed(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TFormPoly : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxCorners = 1000;
    static constexpr int AreaSize = 400;

    explicit TFormPoly(QWidget* parent = nullptr);

    // Starts from the outline in the text (percent), empty when the text has no corner; the
    // closing copy of the first corner is not one more corner.
    void LoadPolygon(const QString& text);
    // The outline as point text in percent, the first corner repeated at the end.
    QString PolygonText() const;
    // The field "Tallenna" writes the outline into.
    QLineEdit* EditPoly = nullptr;

    const std::vector<QPoint>& Corners() const { return corners_; }

    TPolyEditArea* ImageEditArea;
    QLabel* ImagePreview;
    QLabel* Label1;
    QPushButton* ButtonTallenna;
    QPushButton* Button1;
    QPushButton* ButtonTyhjenna;
    QPushButton* ButtonPoistu;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void AddCorner(QPoint at);
    void Redraw();
    void ClearArea();

    std::vector<QPoint> corners_;
};
