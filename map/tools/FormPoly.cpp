/*
 * Provides a 400-pixel drawing area and the window around it for editing an outline stored as
 * percent point text. Presses on the area arrive as the Pressed signal, clamped inside the area,
 * and become corners in area pixels. Each change repaints the area's picture and a 100-pixel
 * preview from corners_. LoadPolygon turns the text into area pixels and PolygonText turns them
 * back. "Tallenna" writes that text into EditPoly and hides the window, which then raises its
 * owner's window.
 */
#include "map/tools/FormPoly.h"

#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "map/model/PointText.h"
#include "ui/controls/Messages.h"

#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

TPolyEditArea::TPolyEditArea(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::CrossCursor);
}

void TPolyEditArea::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, Picture);
}

void TPolyEditArea::mousePressEvent(QMouseEvent* event) {
    // A press on the area's last pixel row or column is still a corner inside it.
    const QPoint at = event->position().toPoint();
    emit Pressed(QPoint(std::clamp(at.x(), 0, width() - 1), std::clamp(at.y(), 0, height() - 1)));
}

// The one window that does not read kielet.ini itself: it takes its texts from the language file
// the windows before it have opened.
TFormPoly::TFormPoly(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormPoly"));
    setWindowTitle(QStringLiteral("Piirto"));
    setFixedSize(524, 414);
    ImageEditArea = new TPolyEditArea(this);
    ImageEditArea->setObjectName(QStringLiteral("ImageEditArea"));
    ImageEditArea->setGeometry(9, 8, AreaSize, AreaSize);
    // The picture has the area's size, so corner pixels and picture pixels match one to one.
    ImageEditArea->Picture = QImage(AreaSize, AreaSize, QImage::Format_RGB32);
    ImagePreview = new QLabel(this);
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->setGeometry(415, 128, 100, 100);
    QPixmap blank(100, 100);
    blank.fill(Qt::white);
    ImagePreview->setPixmap(blank);
    Label1 = new QLabel(QStringLiteral("Esikatselu"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(415, 109);
    auto button = [this](const char* name, const QString& caption, int y) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(431, y, 75, 25);
        return b;
    };
    ButtonTallenna = button("ButtonTallenna", QStringLiteral("Tallenna"), 8);
    Button1 = button("Button1", QStringLiteral("Peruuta"), 39);
    ButtonTyhjenna = button("ButtonTyhjenna", QStringLiteral("Tyhjennä"), 70);
    ButtonPoistu = button("ButtonPoistu", QStringLiteral("Poistu"), 381);
    // A new QImage's pixels are not initialised, so the area is painted white and framed before it
    // is first shown.
    ClearArea();

    connect(ImageEditArea, &TPolyEditArea::Pressed, this, &TFormPoly::AddCorner);
    // "Peruuta" removes only the last corner and redraws; with no corners it does nothing.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (corners_.empty()) return;
        corners_.pop_back();
        Redraw();
    });
    connect(ButtonTyhjenna, &QPushButton::clicked, this, [this] {
        corners_.clear();
        ClearArea();
    });
    connect(ButtonTallenna, &QPushButton::clicked, this, [this] {
        // Without an EditPoly the outline goes nowhere, but the window still closes.
        if (EditPoly) EditPoly->setText(PolygonText());
        hide();
    });
    connect(ButtonPoistu, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormPoly::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The window it was opened from goes on where the user left it.
    if (QWidget* owner = parentWidget(); owner && !event->spontaneous() && owner->isVisible()) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
}

void TFormPoly::AddCorner(QPoint at) {
    // At the limit the click is refused with a message; the redraw runs either way.
    if (int(corners_.size()) < MaxCorners)
        corners_.push_back(at);
    else
        ShowMessage(Translate(QStringLiteral("Pisteitä on jo maksimimäärä")));
    Redraw();
}

void TFormPoly::ClearArea() {
    QPainter canvas(&ImageEditArea->Picture);
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::white);
    // A rectangle from corner to corner of the area, its border inside it.
    canvas.drawRect(0, 0, AreaSize - 1, AreaSize - 1);
    canvas.end();
    ImageEditArea->update();
}

void TFormPoly::Redraw() {
    ClearArea();
    // When there are no corners, the area stays blank and the preview keeps its last picture.
    if (corners_.empty()) return;
    QPainter canvas(&ImageEditArea->Picture);
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::white);
    // Each marker is a small square around its corner.
    auto marker = [&canvas](QPoint p) { canvas.drawRect(p.x() - 2, p.y() - 2, 4, 4); };
    marker(corners_[0]);
    for (std::size_t i = 1; i < corners_.size(); ++i) {
        marker(corners_[i]);
        canvas.drawLine(corners_[i - 1], corners_[i]);
    }
    // The closing edge, from the last corner back to the first, is drawn in yellow.
    canvas.setPen(Qt::yellow);
    canvas.drawLine(corners_.back(), corners_[0]);
    canvas.end();
    ImageEditArea->update();

    QPixmap preview(100, 100);
    preview.fill(Qt::white);
    QPainter small(&preview);
    small.setPen(Qt::black);
    small.setBrush(Qt::red);
    QPolygon outline;
    for (const QPoint& p : corners_)
        outline << QPoint(p.x() * 100 / AreaSize, p.y() * 100 / AreaSize);
    outline << outline.front();
    small.drawPolygon(outline);
    small.end();
    ImagePreview->setPixmap(preview);
}

QString TFormPoly::PolygonText() const {
    if (corners_.empty()) return {};
    std::vector<QPoint> percent;
    for (const QPoint& p : corners_)
        percent.emplace_back(p.x() * 100 / AreaSize, p.y() * 100 / AreaSize);
    percent.push_back(percent.front());
    return PointsToText(percent);
}

void TFormPoly::LoadPolygon(const QString& text) {
    corners_.clear();
    for (const QPoint& p : TextToPoints(text)) {
        if (int(corners_.size()) == MaxCorners) break;
        // Percent 50 becomes pixel 200, so a saved and reloaded outline has its corners on
        // multiples of 4.
        corners_.emplace_back(p.x() * AreaSize / 100, p.y() * AreaSize / 100);
    }
    // The text repeats the first corner to close the outline; it is not a corner of its own.
    if (corners_.size() > 1 && corners_.back() == corners_.front()) corners_.pop_back();
    Redraw();
}
