#pragma once
// Shared by the song tool dialog tests: one QApplication with the English
// texts of data/lang/gb.tsv, and rendering to PNG files for a person to
// look at.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

namespace at {

// The widget as drawn, on the window colour.
QImage Render(QWidget* w);
// Writes <build>/actions_gallery/<name>.png; returns its path.
QString SaveGallery(QWidget* w, const QString& name);
// English text of a number, as the dialogs show it.
QString En(int id);
// Runs action while answering the message box it opens: the box's two
// text lines go to text (joined by "#"); false when no box came.
bool AnswerMessageBox(const std::function<void()>& action, QString* text = nullptr);

} // namespace at
