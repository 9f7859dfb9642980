#include "platform/ui/StyledText.h"

#include <QTextDocument>

namespace platform::ui {

namespace {

// The document answers every resource with nothing, before the default loader (which reads
// local files and Qt resources) could run.
class ClosedDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;
    int refused = 0;

protected:
    QVariant loadResource(int, const QUrl &) override
    {
        ++refused;
        return {};
    }
};

} // namespace

StyledText::StyledText(QWidget *parent) : QTextEdit(parent)
{
    setDocument(new ClosedDocument(this));
    setReadOnly(true);
    setAcceptRichText(true);
    // Selectable, but links are neither followed nor even reachable by keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: #ffffff; }"));
}

void StyledText::setHtmlFragment(const QString &html)
{
    document()->setHtml(html);
}

int StyledText::refusedResources() const
{
    const auto *doc = dynamic_cast<const ClosedDocument *>(document());
    return doc ? doc->refused : 0;
}

QVariant StyledText::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace platform::ui
