/*
 * Draws two small icons in code through one helper that renders the same drawing at 16, 24 and 32
 * pixels and collects the three pixmaps in one QIcon. Each drawing is written in a 16-unit
 * coordinate space and scaled for the larger sizes, so one lambda serves every size.
 */
#include "ui/controls/PaintedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
template <typename Draw> QIcon Painted(Draw draw) {
    QIcon icon;
    // Three pixmaps of one drawing let Qt pick the one closest to the size a button asks for,
    // rather than scaling a single bitmap.
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawings use 16×16 coordinates: for size 24 the scale is 1.5, so a point at 12.5 lands
        // at 18.75.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // Painting is finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

QIcon PrinterIcon() {
    return Painted([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.0));
        p.setBrush(Qt::white);
        // Half-pixel coordinates put a 1-wide pen on pixel centres, so the outlines stay sharp at
        // 16 pixels.
        p.drawRect(QRectF(4.5, 1.5, 7, 5)); // paper going in
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5); // the body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4.5)); // the printed sheet
        p.setPen(QPen(QColor(60, 60, 60), 0.8));
        p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 160, 40));
        p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9); // the power light
    });
}

QIcon PaperclipIcon() {
    return Painted([](QPainter& p) {
        QPainterPath clip;
        clip.moveTo(10.5, 5);
        clip.lineTo(10.5, 12);
        // Negative sweep angles turn each arc clockwise, so the stroke keeps one direction round
        // the clip's bends.
        clip.arcTo(QRectF(6, 9.5, 4.5, 5), 0, -180);
        clip.lineTo(6, 3.5);
        clip.arcTo(QRectF(6, 1, 6.5, 5), 180, -180);
        clip.lineTo(12.5, 12.5);
        clip.arcTo(QRectF(4, 8, 8.5, 7.5), 0, -180);
        clip.lineTo(4, 5.5);
        p.setPen(QPen(QColor(70, 70, 90), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
    });
}
