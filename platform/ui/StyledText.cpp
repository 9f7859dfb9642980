#include "platform/ui/StyledText.h"

#include "platform/text/DescriptionReducer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>
#include <vector>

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
    // Qt's importer costs far more than the text is worth on tables, deep lists and unclosed
    // elements, and reads what some elements name: it is given only the few elements shown.
    const text::ReducedDescription reduced = text::reduceDescription(html);
    m_refused += reduced.droppedResources;
    // Parsed into a document that is never laid out, so that nothing is drawn from it yet: Qt's
    // image handler, when a refused image comes to be drawn, reads the file itself. Images are
    // therefore taken out before the text reaches the shown document (the reduction leaves none;
    // this holds whatever it keeps).
    ClosedDocument parsed;
    parsed.setHtml(reduced.html);
    m_refused += parsed.refused;
    std::vector<std::pair<int, int>> images;
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                images.emplace_back(fragment.position(), fragment.length());
        }
    }
    QTextCursor cutter(&parsed);
    // From the last, so that each cut leaves the positions before it as they were.
    std::reverse(images.begin(), images.end());
    for (const auto &[position, length] : images) {
        cutter.setPosition(position);
        cutter.setPosition(position + length, QTextCursor::KeepAnchor);
        cutter.removeSelectedText();
    }
    document()->clear();
    QTextCursor(document()).insertFragment(QTextDocumentFragment(&parsed));
}

int StyledText::refusedResources() const
{
    const auto *doc = dynamic_cast<const ClosedDocument *>(document());
    return m_refused + (doc ? doc->refused : 0);
}

QVariant StyledText::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace platform::ui
