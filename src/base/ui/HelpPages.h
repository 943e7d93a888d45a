#pragma once
// Opens the help page of the current language at a topic ("?71,a7,a71")
// with the desktop's program for web pages; no shell is involved.

#include <QString>
#include <QUrl>

// file:// URL of the page with the topic as its query; invalid when the
// language has no page or the page is missing.
QUrl HelpTopicUrl(const QString &topic);
bool ShowHelpTopic(const QString &topic);
