/*
 * Converts point lists to and from text with a semicolon after each point. PointsToText writes
 * "x,y;" for each point, so an empty list gives an empty string. TextToPoints sizes its result by
 * the number of semicolons and fills it field by field.
 */
#include "map/model/PointText.h"

#include "base/Exceptions.h"

QString PointsToText(const std::vector<QPoint>& points) {
    QString text;
    for (const QPoint& p : points)
        text += QString::number(p.x()) + u',' + QString::number(p.y()) + u';';
    return text;
}

namespace {
int Field(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // An empty field, as in ",5;", also fails toInt and throws.
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
} // namespace

std::vector<QPoint> TextToPoints(const QString& text) {
    const int count = int(text.count(u';'));
    std::vector<QPoint> points(static_cast<std::size_t>(count));
    int j = 0;
    qsizetype start = 0;
    // For "10,20;-3,5;" the count is 2. The comma at index 2 gives x 10, and the semicolon at 5
    // gives y 20 and moves on to the next point.
    for (qsizetype i = 0; i < text.size() && j < count; ++i) {
        if (text[i] == u',') {
            points[std::size_t(j)].setX(Field(text.mid(start, i - start)));
            start = i + 1;
        } else if (text[i] == u';') {
            points[std::size_t(j)].setY(Field(text.mid(start, i - start)));
            start = i + 1;
            ++j;
        }
    }
    return points;
}
