// Names the application shows about itself.
#pragma once

#include <QString>

inline const QString ApplicationTitle = QStringLiteral("Tontora");
inline const QString ApplicationObjectName = QStringLiteral("Ruskova");
