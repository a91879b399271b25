// Point lists as text: x, a comma, y and a semicolon for each point ("10,20;-3,5;"). Outlines of
// areas (piirto.pisteet) and outline templates of space types (tyyppi.poly) are kept this way.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

QString PointsToText(const std::vector<QPoint>& points);
// As many points as the text has ";"; a pair without a comma keeps x 0, characters after the last
// ";" are ignored. Throws EConvertError for a field that is not a whole number.
std::vector<QPoint> TextToPoints(const QString& text);
