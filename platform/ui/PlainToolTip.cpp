#include "platform/ui/PlainToolTip.h"

#include "platform/text/TextCut.h"

#include <QTextDocument>

namespace platform::ui {

QString plainToolTip(const QString &text)
{
    QString shown = text::cutAtCharacter(text, MaxToolTipLength);
    if (shown.size() < text.size())
        shown += QChar(0x2026);
    if (!Qt::mightBeRichText(shown))
        return shown;
    // Rich text made of nothing but escaped characters; "pre" keeps blanks and lines as a plain
    // tooltip would show them.
    return QStringLiteral("<p style=\"white-space:pre\">") + shown.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace platform::ui
