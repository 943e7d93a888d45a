#pragma once
// Opens the help page of the current language at a topic ("?71,a7,a71")
// with the desktop's program for web pages; no shell is involved.

#include <QString>
#include <QUrl>

#include <functional>

// file:// URL of the page with the topic as its query; invalid when the
// language has no page or the page is missing.
QUrl HelpTopicUrl(const QString &topic);
// False when there is no page to show.  When the desktop has no program
// that shows it, the failure handler is told (at once or when the opener
// gives up), so that a click on Help never passes without an answer.
bool ShowHelpTopic(const QString &topic);

// Receives the page that could not be shown; set by the program at start.
using THelpFailureHandler = std::function<void(const QString &page)>;
void SetHelpFailureHandler(THelpFailureHandler handler);
