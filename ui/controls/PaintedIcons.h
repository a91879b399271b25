#pragma once

#include <QIcon>

// Small icons drawn in code for buttons whose symbol no common font carries.
QIcon PrinterIcon();
QIcon PaperclipIcon();
