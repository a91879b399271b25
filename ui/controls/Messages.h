// How every window reports to the user: plain messages, error boxes, and the progress lines of the
// info panel.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The window that owns message boxes (the main window once it exists).
void SetMessageOwner(QWidget* owner);
QWidget* MessageOwner();

// A modal information box with the application title and one OK button.
void ShowMessage(const QString& text);
// A modal error box with the caption Translate("Oijoi!") and one OK button.
void ShowError(const QString& text);

// A modal Yes/No question without an icon; true for Yes. Every delete asks through it.
bool AskYesNo(const QString& text);

// The info panel's loading, distance and area lines. Each puts the text in its line and lets
// pending window messages run so that it paints during long work.
enum class InfoLine { Loading, Distance, Area };
void SetInfoLineSink(std::function<void(InfoLine, const QString&)> sink);
void ShowLoadingMessage(const QString& text);
void ShowDistance(const QString& text);
void ShowArea(const QString& text);
