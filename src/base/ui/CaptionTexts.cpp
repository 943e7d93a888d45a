/*
 * Applies WithEllipsis to a QString, passing through UTF-8 both ways.
 */
#include "base/ui/CaptionTexts.h"

#include "base/TextMarks.h"

QString WithDots(const QString& text) { return QString::fromStdString(WithEllipsis(text.toStdString())); }
